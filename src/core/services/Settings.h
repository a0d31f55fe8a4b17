#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvex {

// Values a user or an operator may change (dedicated server, ad network behaviour, outside
// page addresses, share command), by dotted key: "online.server", "about.website". The
// platform fills them from the build's defaults and the user's config file; the game and the
// backends only read them. A value of the wrong type reads as missing; MergeSameTypes keeps such
// values out and says so.
class Settings {
public:
    using Value = std::variant<bool, std::int64_t, double, std::string>;

    void Set(std::string key, Value value) { values_[std::move(key)] = std::move(value); }
    // Every value of `over` replaces the one here.
    void Merge(const Settings& over);
    // As Merge, except a value whose type is not the one here (text for text, a number for a
    // number, true or false for true or false): it is left out, and the list describes it
    // ("online.server must be text, not a number; the default stands").
    std::vector<std::string> MergeSameTypes(const Settings& over);
    bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }

    std::string String(std::string_view key, std::string fallback = {}) const;
    std::int64_t Int(std::string_view key, std::int64_t fallback = 0) const;
    // Integers read as numbers too.
    double Number(std::string_view key, double fallback = 0) const;
    bool Bool(std::string_view key, bool fallback = false) const;

    const std::map<std::string, Value, std::less<>>& Values() const { return values_; }

private:
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace korvex
