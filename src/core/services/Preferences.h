#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/services/FileStore.h"

namespace korvex {

// Integers by key, kept in memory and written to "preferences.txt" in the data directory on Save.
class Preferences {
public:
    static constexpr const char* kFileName = "preferences.txt";

    explicit Preferences(FileStore& files) : files_(&files) {}

    // Reads the stored values; no file gives an empty store, and so do damaged lines. A file
    // that cannot be read at all (not a regular file, too large, not text) also gives an empty
    // store and a failure (its kind a FileStore::ReadProblem), and is never written over:
    // saves fail until the caller has moved it away and said so with FileMovedAway.
    Result<void> Load();
    void FileMovedAway() { keepFile_ = false; }
    // Writes atomically.
    Result<void> Save() const;

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    // Keys are letters, digits and "_.-" (1 to 64 characters); others are refused.
    bool SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    void DeleteAll() { values_.clear(); }

    static bool IsValidKey(std::string_view key);

private:
    FileStore* files_;
    std::map<std::string, int, std::less<>> values_;
    bool keepFile_ = false;  // the file there could not be read
};

}  // namespace korvex
