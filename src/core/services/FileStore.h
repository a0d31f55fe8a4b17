#pragma once

#include <cstddef>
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
    // The largest file Read returns, far above any profile or settings file. A name can be
    // made to lead to anything (a device, a pipe, a sparse file of gigabytes); none of it may
    // hang the game or fill its memory.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

    // What stands at a name.
    enum class EntryKind { None, File, Directory, Other };
    // Why a Read failed (the kind of its Failure).
    enum class ReadProblem {
        Missing = 1,  // nothing at that name
        InTheWay,     // a directory
        Unreadable,   // not a regular file, larger than kMaxFileBytes, or refused by the system
    };

    // Why Claim failed (the kind of its Failure).
    enum class ClaimProblem {
        InUse = 1,    // another copy of the game holds the directory
        Unavailable,  // no lock can be had here (no directory, a file system without locks)
        Unfinished,   // taken, but a save that a crash cut short could not be finished
    };

    // One file of a save that writes several together.
    struct FileWrite {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };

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

    virtual EntryKind KindOf(std::string_view name) const = 0;
    // A regular file is there.
    bool Exists(std::string_view name) const { return KindOf(name) == EntryKind::File; }
    // The whole file. Only regular files are read, never blocking, at most kMaxFileBytes.
    virtual Result<std::vector<std::uint8_t>> Read(std::string_view name) const = 0;
    // Readers see the old file or the new one, never a part.
    virtual Result<void> WriteAtomic(std::string_view name,
                                     const std::vector<std::uint8_t>& bytes) = 0;
    // Several files as one save: after a crash at any moment the next reader finds all of them
    // new or all of them old. This default writes them one after the other, which only a store
    // that cannot do better may keep.
    virtual Result<void> WriteAtomicTogether(const std::vector<FileWrite>& files) {
        for (const FileWrite& f : files) {
            if (auto written = WriteAtomic(f.name, f.bytes); !written) return written;
        }
        return Ok();
    }
    // Takes the directory for this game for as long as the store lives, so that a second copy
    // of the game on it is refused (InUse) and writes nothing. With the directory taken, what
    // an earlier run left half done is finished or removed. A store without locks accepts.
    virtual Result<void> Claim() { return Ok(); }
    virtual bool Remove(std::string_view name) = 0;
    // Moves `name` to a new name that does not exist yet ("<name>.<label>-1", "-2", ...) and
    // returns that name; the original file is never overwritten or lost.
    virtual Result<std::string> KeepAside(std::string_view name, std::string_view label) = 0;
    // Whether files can be written here at all, found by trying.
    virtual Result<void> CheckWritable() const = 0;
};

// No directory: nothing is read or written.
class NoFileStore final : public FileStore {
public:
    bool HasDirectory() const override { return false; }
    std::string Location() const override { return {}; }
    EntryKind KindOf(std::string_view) const override { return EntryKind::None; }
    Result<std::vector<std::uint8_t>> Read(std::string_view) const override {
        return Fail(ReadProblem::Missing, "no data directory");
    }
    Result<void> WriteAtomic(std::string_view, const std::vector<std::uint8_t>&) override {
        return Fail("no data directory");
    }
    bool Remove(std::string_view) override { return false; }
    Result<std::string> KeepAside(std::string_view, std::string_view) override {
        return Fail("no data directory");
    }
    Result<void> CheckWritable() const override { return Fail("no data directory"); }
    Result<void> Claim() override { return Fail(ClaimProblem::Unavailable, "no data directory"); }
};

}  // namespace korvex
