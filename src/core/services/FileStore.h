#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"

namespace korvex {

// Files of the game's persistent data directory, by plain file name. The engine only sees this
// interface; the platform decides where the directory is and how files are written.
// Names with a path separator, "." or ".." are refused, so outside input can never reach
// another directory.
class FileStore {
public:
    virtual ~FileStore() = default;

    static bool IsValidName(std::string_view name);

    // Whether there is a place to keep files at all (false: every read and write fails).
    virtual bool HasDirectory() const = 0;
    // Where the files live, for messages ("" without a directory).
    virtual std::string Location() const = 0;
    // A file's full name, for messages.
    std::string Describe(std::string_view name) const {
        return Location() + "/" + std::string(name);
    }

    virtual bool Exists(std::string_view name) const = 0;
    virtual Result<std::vector<std::uint8_t>> Read(std::string_view name) const = 0;
    // Readers see the old file or the new one, never a part.
    virtual Result<void> WriteAtomic(std::string_view name,
                                     const std::vector<std::uint8_t>& bytes) = 0;
    virtual bool Remove(std::string_view name) = 0;
    // Moves `name` to a new name that does not exist yet ("<name>.<label>-1", "-2", ...) and
    // returns that name; the original file is never overwritten or lost.
    virtual Result<std::string> KeepAside(std::string_view name, std::string_view label) = 0;
};

// No directory: nothing is read or written.
class NoFileStore final : public FileStore {
public:
    bool HasDirectory() const override { return false; }
    std::string Location() const override { return {}; }
    bool Exists(std::string_view) const override { return false; }
    Result<std::vector<std::uint8_t>> Read(std::string_view) const override {
        return Fail("no data directory");
    }
    Result<void> WriteAtomic(std::string_view, const std::vector<std::uint8_t>&) override {
        return Fail("no data directory");
    }
    bool Remove(std::string_view) override { return false; }
    Result<std::string> KeepAside(std::string_view, std::string_view) override {
        return Fail("no data directory");
    }
};

}  // namespace korvex
