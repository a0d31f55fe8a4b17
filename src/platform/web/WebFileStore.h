#pragma once

#include <string>

#include "platform/posix/PosixFileStore.h"

namespace korvex {

// The profile files in the browser's storage: the data directory is emscripten's IDBFS mount
// (WebStorage.js mounts it and loads it from IndexedDB before main), and every change written
// there is written back to IndexedDB at once, so a reload or a closed tab loses nothing.
// Writes back in the background; one that comes while another runs is done after it.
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
    bool Remove(std::string_view name) override;
    Result<std::string> KeepAside(std::string_view name, std::string_view label) override;
    Result<void> CheckWritable() const override { return files_.CheckWritable(); }

    // Writes the directory back to IndexedDB (WebStorage.js), also when nothing changed.
    static void WriteBack();

private:
    PosixFileStore files_;
};

}  // namespace korvex
