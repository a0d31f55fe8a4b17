#pragma once

// A program started by a test (the room server, a headless game), its standard output read
// through a pipe or written to a file; killed when the test is done with it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/HangGuard.h"

extern char** environ;

namespace korvex::test {

class ChildProcess {
public:
    // `args[0]` is the program. With `outputFile`, standard output goes there (and standard
    // error beside it, in outputFile + ".err"); otherwise through a pipe for ReadLine.
    explicit ChildProcess(std::vector<std::string> args, const std::string& outputFile = {}) {
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int out[2] = {-1, -1};
        if (outputFile.empty()) {
            if (pipe(out) != 0) throw std::runtime_error("pipe");
            posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, out[0]);
        } else {
            const std::string err = outputFile + ".err";
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (out[1] >= 0) close(out[1]);
        stdout_ = out[0];
        if (spawned != 0) {
            if (stdout_ >= 0) close(stdout_);
            throw std::runtime_error("cannot start " + args[0]);
        }
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0) close(stdout_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // SIGKILL, and the wait for it: a program that dies without a word. True when the kill
    // ended it (it had not ended by itself).
    bool Kill() {
        if (pid_ <= 0) return false;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // Standard output (through the pipe) until it has a full line, or what came within the time.
    std::string ReadLine(double seconds = HangGuardSeconds()) {
        std::string line;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (line.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{stdout_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char c[256];
            const ssize_t n = read(stdout_, c, sizeof c);
            if (n <= 0) break;
            line.append(c, static_cast<std::size_t>(n));
        }
        return line;
    }
    // Exit code after SIGTERM, -1 if it does not end in time.
    int Stop(double seconds = HangGuardSeconds()) {
        kill(pid_, SIGTERM);
        return Wait(seconds);
    }
    // Exit code once it ends by itself; -1 (and still running) when that takes longer. Looks
    // at least once, so Wait(0) asks without waiting.
    int Wait(double seconds = HangGuardSeconds()) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() >= deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    bool Running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
};

}  // namespace korvex::test
