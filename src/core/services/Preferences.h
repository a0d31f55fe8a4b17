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

    // Reads the stored values; a missing or damaged file gives an empty store.
    void Load();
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
};

}  // namespace korvex
