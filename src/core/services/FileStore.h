#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

// Files of the persistent data directory. Names are plain file names: anything with a path
// separator, "." or ".." is refused, so outside input can never reach another directory.
// Without a directory nothing is read or written (paths would otherwise land in "/").
class FileStore {
public:
    // The steps of an atomic write, in order; a fault hook can stop a write at any of them.
    enum class WriteStep { Open, Write, Flush, Close, Rename, SyncDirectory };
    using FaultHook = std::function<bool(WriteStep)>;  // false: the write dies at this step

    explicit FileStore(std::string directory = {});

    const std::string& Directory() const { return directory_; }
    void SetDirectory(std::string directory) { directory_ = std::move(directory); }
    // Creates the directory (and its parents) when missing.
    bool EnsureDirectory(std::string* error = nullptr) const;

    static bool IsValidName(std::string_view name);
    std::string PathOf(std::string_view name) const;

    bool Exists(std::string_view name) const;
    std::optional<std::vector<std::uint8_t>> Read(std::string_view name,
                                                  std::string* error = nullptr) const;
    // Writes a temporary file in the same directory, flushes it to disk and renames it over
    // the old one: readers see the old file or the new one, never a part.
    bool WriteAtomic(std::string_view name, const std::vector<std::uint8_t>& bytes,
                     std::string* error = nullptr) const;
    bool Remove(std::string_view name) const;
    // Renames `name` to a new name that does not exist yet ("<name>.bad-1", "-2", ...) and
    // returns that name; the original file is never overwritten or lost.
    std::optional<std::string> KeepAside(std::string_view name, std::string_view label) const;

    void SetFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }

private:
    bool Step(WriteStep step) const { return !faultHook_ || faultHook_(step); }

    std::string directory_;
    FaultHook faultHook_;
};

// The platform's data directory: $XDG_DATA_HOME/korvex, else ~/.local/share/korvex.
std::string DefaultDataDirectory();

}  // namespace korvex
