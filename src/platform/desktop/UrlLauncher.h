#pragma once

#include <string>
#include <vector>

namespace korvex {

// Opens addresses with the desktop's opener. The address is handed over as one element of an
// argument vector (posix_spawnp, no shell), so nothing in it is ever interpreted as a command.
class UrlLauncher {
public:
    explicit UrlLauncher(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~UrlLauncher();
    UrlLauncher(const UrlLauncher&) = delete;
    UrlLauncher& operator=(const UrlLauncher&) = delete;

    // False when the opener could not be started.
    bool Open(const std::string& url);
    // Collects openers that have finished; call now and then so none is left a zombie.
    void Reap();
    std::size_t Running() const { return children_.size(); }

private:
    std::string program_;
    std::vector<int> children_;
};

}  // namespace korvex
