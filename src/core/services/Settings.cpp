/*
 * Looks settings up by key and merges one set into another. The typed getters never fail: a
 * missing key or an unsuitable type gives the caller's fallback. Both merges write into values_,
 * but MergeSameTypes first compares types through KindOf, which Describe also uses to word its
 * messages.
 */
#include "core/services/Settings.h"

namespace korvex {

void Settings::Merge(const Settings& over) {
    for (const auto& [k, v] : over.values_)
        values_[k] = v;
}

namespace {
// Integers and floating-point numbers are both numbers.
int KindOf(const Settings::Value& v) {
    return v.index() == 2 ? 1 : static_cast<int>(v.index());
}
const char* Describe(const Settings::Value& v) {
    switch (KindOf(v)) {
        case 0:
            return "true or false";
        case 1:
            return "a number";
        default:
            return "text";
    }
}
}  // namespace

std::vector<std::string> Settings::MergeSameTypes(const Settings& over) {
    std::vector<std::string> problems;
    for (const auto& [k, v] : over.values_) {
        auto it = values_.find(k);
        // A key not present here has no type to match and is taken as it is.
        if (it != values_.end() && KindOf(it->second) != KindOf(v)) {
            problems.push_back(k + " must be " + Describe(it->second) + ", not " + Describe(v) +
                               "; the default stands");
            continue;
        }
        values_[k] = v;
    }
    return problems;
}

std::string Settings::String(std::string_view key, std::string fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

std::int64_t Settings::Int(std::string_view key, std::int64_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // A stored double is not converted, so even 2.0 gives the fallback.
    if (const auto* i = std::get_if<std::int64_t>(&it->second)) return *i;
    return fallback;
}

double Settings::Number(std::string_view key, double fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const auto* d = std::get_if<double>(&it->second)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&it->second)) return static_cast<double>(*i);
    return fallback;
}

bool Settings::Bool(std::string_view key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (const auto* b = std::get_if<bool>(&it->second)) return *b;
    return fallback;
}

}  // namespace korvex
