/*
 * Holds integers by key in a sorted map and exchanges them with a text file of key=value lines.
 * Load replaces the map from the file, the other methods touch only memory, and Save writes the
 * whole map back. Load and Save share keepFile_, which blocks saving after a file was found but
 * could not be used.
 */
#include "core/services/Preferences.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "core/services/Utf8.h"

namespace korvex {

bool Preferences::IsValidKey(std::string_view key) {
    if (key.empty() || key.size() > 64) return false;
    for (char c : key) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

Result<void> Preferences::Load() {
    values_.clear();
    keepFile_ = false;
    auto bytes = files_->Read(kFileName);
    if (!bytes) {
        // No file is a normal first start: keepFile_ stays false, so Save may create one.
        if (bytes.failure().Is(FileStore::ReadProblem::Missing)) return Ok();
        keepFile_ = true;
        return bytes.failure();
    }
    std::string text(bytes->begin(), bytes->end());
    // A zero byte is valid UTF-8 and needs its own test.
    if (std::find(text.begin(), text.end(), '\0') != text.end() || Utf8::FindInvalid(text)) {
        keepFile_ = true;
        return Fail(FileStore::ReadProblem::Unreadable,
                    files_->Describe(kFileName) + " is not a text file");
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        if (!IsValidKey(key)) continue;
        int value = 0;
        const char* begin = line.data() + eq + 1;
        const char* end = line.data() + line.size();
        auto [ptr, ec] = std::from_chars(begin, end, value);
        // The rest of the line must be one int: "a=", "a=5x" and "a=1=2" are skipped, as are
        // values too large.
        if (ec != std::errc() || ptr != end || begin == end) continue;
        // When a key appears twice, the last line wins.
        values_[key] = value;
    }
    return Ok();
}

Result<void> Preferences::Save() const {
    if (keepFile_) {
        return Fail(files_->Describe(kFileName) + " could not be read and is left as it is");
    }
    std::string text;
    // Rebuilt from the map in key order, so lines that Load skipped do not come back.
    for (const auto& [k, v] : values_)
        text += k + "=" + std::to_string(v) + "\n";
    return files_->WriteAtomic(kFileName, std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool Preferences::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int Preferences::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

bool Preferences::SetInt(std::string_view key, int value) {
    // Keeps '=' and line breaks out of keys, so Load can split every line that Save writes.
    if (!IsValidKey(key)) return false;
    values_[std::string(key)] = value;
    return true;
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

}  // namespace korvex
