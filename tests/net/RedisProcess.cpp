#include "RedisProcess.h"

#include "NetHarness.h"

#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace korvex::test {

namespace {

std::string Binary() {
    for (const char* path : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"}) {
        if (access(path, X_OK) == 0) return path;
    }
    return {};
}

}  // namespace

bool RedisProcess::Installed() {
    return !Binary().empty();
}

RedisProcess::RedisProcess(std::vector<std::string> extra) : extra_(std::move(extra)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvex-redis-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) directory_ = pattern;
    port_ = FreeLoopbackPort(SOCK_STREAM);
}

RedisProcess::~RedisProcess() {
    Stop();
    std::error_code ec;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ec);
}

bool RedisProcess::Start() {
    Stop();
    std::vector<std::string> args{"--port",       std::to_string(port_),
                                  "--bind",       "127.0.0.1",
                                  "--save",       "",
                                  "--appendonly", "no",
                                  "--dir",        directory_,
                                  "--daemonize",  "no",
                                  "--logfile",    "",
                                  "--loglevel",   "warning"};
    args.insert(args.end(), extra_.begin(), extra_.end());
    args.insert(args.begin(), Binary());
    process_ = std::make_unique<ChildProcess>(args);
    const auto deadline = HangGuardDeadline();
    while (std::chrono::steady_clock::now() < deadline) {
        net::RedisLink probe;
        if (probe.Connect(Url(), 200)) {
            Result<net::RedisReply> pong = probe.Call({"PING"});
            if (pong && pong->kind == net::RedisReply::Kind::Status) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void RedisProcess::Stop() {
    link_.Close();
    if (!process_) return;
    if (process_->Stop() != 0) process_->Kill();
    process_.reset();
}

net::RedisReply RedisProcess::Call(const std::vector<std::string>& command) {
    if (!link_.Connected() && !link_.Connect(Url(), 1000)) return {};
    Result<net::RedisReply> r = link_.Call(command);
    return r ? *r : net::RedisReply{};
}

std::vector<std::string> RedisProcess::Strings(const std::vector<std::string>& command) {
    std::vector<std::string> out;
    for (const net::RedisReply& item : Call(command).items)
        out.push_back(item.text);
    return out;
}

}  // namespace korvex::test
