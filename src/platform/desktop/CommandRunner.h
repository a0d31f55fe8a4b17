#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Result.h"

namespace korvex {

// Starts programs with an argument vector (posix_spawnp, never a shell, so no argument is ever
// read as a command) and collects them when they end, without waiting for them.
class CommandRunner {
public:
    // How a program ended: the status waitpid gave.
    using Finished = std::function<void(int status)>;

    CommandRunner() = default;
    // Collects the programs that have ended; the others run on by themselves.
    ~CommandRunner();
    CommandRunner(const CommandRunner&) = delete;
    CommandRunner& operator=(const CommandRunner&) = delete;

    // argv[0] is looked up in PATH; the program reads nothing from the game's terminal. Fails
    // when it cannot be started (not found, not executable).
    Result<void> Start(const std::vector<std::string>& argv, Finished finished = {});
    // Collects the programs that have ended and tells their `finished`; call now and then.
    void Poll();
    std::size_t Running() const { return children_.size(); }

    // "exit status 3", "signal 9": how a program ended, for messages.
    static std::string Describe(int status);
    static bool Succeeded(int status);

private:
    struct Child {
        int pid;
        Finished finished;
    };
    std::vector<Child> children_;
};

}  // namespace korvex
