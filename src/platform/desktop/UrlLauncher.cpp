/*
 * Starts the opener program as a child process with the url as its one argument, and keeps the
 * child's pid so that it can be collected later without waiting for it.
 */
#include "platform/desktop/UrlLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

extern char** environ;

namespace korvex {

UrlLauncher::~UrlLauncher() {
    Reap();
}

bool UrlLauncher::Open(const std::string& url) {
    Reap();
    std::vector<char*> argv{const_cast<char*>(program_.c_str()), const_cast<char*>(url.c_str()),
                            nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener gets no input from the game's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    children_.push_back(pid);
    return true;
}

void UrlLauncher::Reap() {
    // waitpid gives 0 while the child still runs, so its pid stays; a collected child or an error
    // drops it.
    std::erase_if(children_, [](int pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

}  // namespace korvex
