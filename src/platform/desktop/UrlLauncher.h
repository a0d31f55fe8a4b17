#pragma once

#include <string>

#include "platform/desktop/CommandRunner.h"

namespace korvex {

// Opens addresses and files with the desktop's opener. The address is handed over as one element
// of an argument vector (no shell), so nothing in it is ever interpreted as a command.
class UrlLauncher {
public:
    explicit UrlLauncher(std::string program = "xdg-open") : program_(std::move(program)) {}

    // False when the opener could not be started.
    bool Open(const std::string& url) { return runner_.Start({program_, url}).ok(); }
    // Collects openers that have finished; call now and then so none is left a zombie.
    void Reap() { runner_.Poll(); }
    std::size_t Running() const { return runner_.Running(); }

private:
    std::string program_;
    CommandRunner runner_;
};

}  // namespace korvex
