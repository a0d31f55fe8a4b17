#pragma once

#include <functional>
#include <string>

#include "core/services/FileStore.h"

namespace korvex {

// The data directory on a POSIX file system. Saves write a temporary file in the same
// directory ("<name>.tmp-<process id>"), flush it and rename it over the old one; before its
// first save a store removes the temporary files of processes that are gone.
class PosixFileStore final : public FileStore {
public:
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
    bool Remove(std::string_view name) override;
    Result<std::string> KeepAside(std::string_view name, std::string_view label) override;
    Result<void> CheckWritable() const override;

    void SetFaultHook(FaultHook hook) { faultHook_ = std::move(hook); }
    void SetMoveFeatures(MoveFeatures features) { moveFeatures_ = features; }

private:
    bool Step(WriteStep step) const { return !faultHook_ || faultHook_(step); }
    // 0, or the errno of the failure (EEXIST: the new name is taken).
    int MoveNoReplace(const std::string& from, const std::string& to) const;
    void RemoveStaleTemporaryFiles();

    std::string directory_;
    FaultHook faultHook_;
    MoveFeatures moveFeatures_;
    bool tidied_ = false;
};

// The platform's data directory: $XDG_DATA_HOME/korvex, else ~/.local/share/korvex.
std::string DefaultDataDirectory();

}  // namespace korvex
