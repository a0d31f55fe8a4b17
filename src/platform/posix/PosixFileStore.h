#pragma once

#include <functional>
#include <string>

#include "core/services/FileStore.h"

namespace korvex {

// The data directory on a POSIX file system. A save writes a temporary file beside the file
// ("<name>.tmp-<process id>"), flushes it and renames it over the old one; a file that is a
// symbolic link is written through it (the temporary file goes beside the link's target).
// Several files saved together are written first as "<name>.next", then the list of them
// ("save.commit") is put in place, then each goes over its file: a crash before the list
// leaves the old files, one after it leaves a save that readers already take as done and the
// next claim finishes. The directory is claimed with an advisory lock on "korvex.lock", held
// for the store's life.
class PosixFileStore final : public FileStore {
public:
    static constexpr std::string_view kLockFile = "korvex.lock";
    static constexpr std::string_view kCommitFile = "save.commit";

    // The steps of an atomic write, in order; a fault hook can stop a write at any of them.
    enum class WriteStep { Open, Write, Flush, Close, Rename, SyncDirectory };
    using FaultHook = std::function<bool(WriteStep)>;  // false: the write dies at this step

    // What the file system offers for moving a file to a new name without overwriting one;
    // KeepAside falls back through them in this order. Tests switch them off to take the
    // fallbacks on any file system.
    struct MoveFeatures {
        bool renameNoReplace = true;  // renameat2 with RENAME_NOREPLACE
        bool hardLinks = true;        // link, then unlink
        // Without both: a rename after checking that the new name is free.
    };

    // An empty directory is no directory: nothing is read or written (paths would otherwise
    // land in "/").
    explicit PosixFileStore(std::string directory);
    ~PosixFileStore() override;
    PosixFileStore(const PosixFileStore&) = delete;
    PosixFileStore& operator=(const PosixFileStore&) = delete;

    const std::string& Directory() const { return directory_; }
    // Creates the directory (and its parents) when missing.
    Result<void> EnsureDirectory() const;
    std::string PathOf(std::string_view name) const;

    bool HasDirectory() const override { return !directory_.empty(); }
    std::string Location() const override { return directory_; }
    EntryKind KindOf(std::string_view name) const override;
    Result<std::vector<std::uint8_t>> Read(std::string_view name) const override;
    Result<void> WriteAtomic(std::string_view name,
                             const std::vector<std::uint8_t>& bytes) override;
    Result<void> WriteAtomicTogether(const std::vector<FileWrite>& files) override;
    bool Remove(std::string_view name) override;
    Result<std::string> KeepAside(std::string_view name, std::string_view label) override;
    Result<void> CheckWritable() const override;
    // Takes the lock, finishes a save of several files that a crash cut short after its list
    // was in place, and removes every temporary and unfinished file of earlier runs.
    Result<void> Claim() override;

    void SetFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }
    void SetMoveFeatures(MoveFeatures features) { moveFeatures_ = features; }

private:
    bool Step(WriteStep step) const { return !faultHook_ || faultHook_(step); }
    // 0, or the errno of the failure (EEXIST: the new name is taken).
    int MoveNoReplace(const std::string& from, const std::string& to) const;
    // Where a write of `name` goes: its path, or the end of the symbolic links it is.
    std::string WritePath(std::string_view name) const;
    // Writes and flushes the whole file at `path` (created or truncated).
    Result<void> WriteDurably(const std::string& path, const std::vector<std::uint8_t>& bytes);
    // The names of a save of several files whose list is in place, or none.
    std::vector<std::string> CommittedNames() const;
    // What a reader opens for `name`: the unfinished new file of a save whose list is in place,
    // else the file itself.
    std::string ReadPath(std::string_view name) const;
    Result<void> FinishCommittedSave();
    // Temporary files, and also unfinished new files when `staged`.
    void RemoveLeftovers(bool staged);
    void SyncDirectoryOf(const std::string& path) const;

    std::string directory_;
    FaultHook faultHook_;
    MoveFeatures moveFeatures_;
    int lockFd_ = -1;
};

// The platform's data directory: $XDG_DATA_HOME/korvex, else ~/.local/share/korvex.
std::string DefaultDataDirectory();

}  // namespace korvex
