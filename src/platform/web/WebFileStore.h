#pragma once

#include <string>

#include "core/services/SettingsService.h"
#include "platform/posix/ConfigFileStore.h"
#include "platform/posix/PosixFileStore.h"

namespace korvex {

// The profile files in the browser's storage: the data directory is emscripten's IDBFS mount
// (WebStorage.js mounts it and loads it from IndexedDB before main), and every change written
// there is written back to IndexedDB at once (one transaction started before the call
// returns), so a reload or a closed tab loses nothing. Several files saved together go to
// IndexedDB in one transaction, all or none.
class WebFileStore final : public FileStore {
public:
    // The directory WebStorage.js mounts.
    static constexpr const char* kDirectory = "/korvex";

    explicit WebFileStore(std::string directory = kDirectory);

    bool HasDirectory() const override { return files_.HasDirectory(); }
    std::string Location() const override { return files_.Location(); }
    EntryKind KindOf(std::string_view name) const override { return files_.KindOf(name); }
    Result<std::vector<std::uint8_t>> Read(std::string_view name) const override {
        return files_.Read(name);
    }
    Result<void> WriteAtomic(std::string_view name,
                             const std::vector<std::uint8_t>& bytes) override;
    Result<void> WriteAtomicTogether(const std::vector<FileWrite>& files) override;
    Result<void> Claim() override;
    bool Remove(std::string_view name) override;
    Result<std::string> KeepAside(std::string_view name, std::string_view label) override;
    Result<void> CheckWritable() const override { return files_.CheckWritable(); }

    // Writes the directory back to IndexedDB (WebStorage.js), also when nothing changed.
    static void WriteBack();

private:
    PosixFileStore files_;
};

// The settings a player changes, kept as the desktop keeps them (a config file, here
// korvex.toml of the data directory) and written back to the browser's storage with it.
class WebSettingsStore final : public SettingsStore {
public:
    static constexpr const char* kPath = "/korvex/korvex.toml";

    explicit WebSettingsStore(std::string defaultsText) : file_(kPath, std::move(defaultsText)) {}
    Result<void> Save(const Settings& changes) override {
        Result<void> saved = file_.Save(changes);
        WebFileStore::WriteBack();
        return saved;
    }

private:
    ConfigFileStore file_;
};

}  // namespace korvex
