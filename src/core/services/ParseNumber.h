#pragma once

#include <charconv>
#include <string>
#include <string_view>

#include "core/Result.h"

namespace korvex {

// The whole text as a number from low to high; the failure names the range.
template <class T>
Result<T> ParseNumber(std::string_view text, T low, T high) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low ||
        value > high)
        return Fail("\"" + std::string(text) + "\" is not a number from " + std::to_string(low) +
                    " to " + std::to_string(high));
    return value;
}

}  // namespace korvex
