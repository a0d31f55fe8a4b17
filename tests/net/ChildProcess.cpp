/*
 * Starts a program with its output on two pipes and sees it to its end. The constructor spawns it
 * and keeps the read ends; ReadLine and ErrorOutput then take what it writes, and Stop, Kill or
 * Wait reaps it. pid_ records whether there is still a child to reap: it goes back to -1 after
 * that, and the destructor kills a child that is left.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace korvex::test {

ChildProcess::ChildProcess(const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), program);
    // The pointers refer into args, so args must not change from here to the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its write ends; while it held them, reading would never reach the end
    // after the child exits.
    close(out[1]);
    close(err[1]);
    stdout_ = out[0];
    stderr_ = err[0];
    // Only stderr is non-blocking, because ErrorOutput reads until nothing is left, while ReadLine
    // polls before each read.
    fcntl(stderr_, F_SETFL, fcntl(stderr_, F_GETFL) | O_NONBLOCK);
    if (spawned != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + program);
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) Kill();
    close(stdout_);
    close(stderr_);
}

std::string ChildProcess::ReadLine(double seconds) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{stdout_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char c[256];
        const ssize_t n = read(stdout_, c, sizeof c);
        if (n <= 0) break;
        line.append(c, static_cast<std::size_t>(n));
    }
    return line;
}

std::string ChildProcess::ErrorOutput() {
    char c[4096];
    ssize_t n;
    while ((n = read(stderr_, c, sizeof c)) > 0)
        errors_.append(c, static_cast<std::size_t>(n));
    return errors_;
}

int ChildProcess::Stop(double seconds) {
    kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // A death by signal also gives -1, but pid_ is then cleared; after a timeout it is
            // kept, so the destructor can still kill the child.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        ErrorOutput();  // a full pipe must not hold it up
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

void ChildProcess::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

int ChildProcess::Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace korvex::test
