/*
 * Spawns programs and keeps each one's pid and callback until Poll finds that it has ended.
 * Nothing here blocks on a child, so callbacks run only from inside Poll, or from Start, which
 * polls first.
 */
#include "platform/desktop/CommandRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;

namespace korvex {

CommandRunner::~CommandRunner() {
    for (const Child& c : children_) {
        int status = 0;
        // WNOHANG returns at once for a program still running; callbacks are not told.
        waitpid(c.pid, &status, WNOHANG);
    }
}

Result<void> CommandRunner::Start(const std::vector<std::string>& argv, Finished finished) {
    Poll();
    if (argv.empty() || argv[0].empty()) return Fail("no program to start");
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The argument array must end with a null pointer.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number, so errno is not consulted.
    if (rc != 0) return Fail(argv[0] + ": " + std::strerror(rc));
    children_.push_back({pid, std::move(finished)});
    return Ok();
}

void CommandRunner::Poll() {
    std::vector<std::pair<int, Finished>> ended;  // status, who to tell
    std::erase_if(children_, [&ended](Child& c) {
        int status = 0;
        const pid_t r = waitpid(c.pid, &status, WNOHANG);
        // Zero means still running, so the child stays listed.
        if (r == 0) return false;
        // r < 0: not ours any more (collected elsewhere); nothing to tell.
        if (r == c.pid && c.finished) ended.emplace_back(status, std::move(c.finished));
        return true;
    });
    // Told after the list is settled: a listener may start another program.
    for (auto& [status, finished] : ended)
        finished(status);
}

std::string CommandRunner::Describe(int status) {
    // The raw status packs several facts together, so the exit code must be taken out with the
    // macros.
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// A program killed by a signal has no exit code and counts as failed.
bool CommandRunner::Succeeded(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace korvex
