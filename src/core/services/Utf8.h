#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvex {

// Offset of the first byte that does not start a well-formed UTF-8 sequence (overlong
// forms, surrogates and code points above U+10FFFF count as malformed), or nullopt.
std::optional<std::size_t> FindInvalidUtf8(std::string_view text);

// The text with every malformed byte replaced by U+FFFD, so that what is written can always
// be read back.
std::string ReplaceInvalidUtf8(std::string_view text);

// Control characters are C0 (below U+0020), DEL and C1 (U+0080..U+009F). Both take
// well-formed UTF-8.
bool HasControlCharacters(std::string_view text);
std::string RemoveControlCharacters(std::string_view text);

// The first `maxCodePoints` code points of well-formed UTF-8.
std::string TruncateCodePoints(std::string_view text, std::size_t maxCodePoints);

}  // namespace korvex
