#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::nrbf {

// Offset of the first byte that does not start a well-formed UTF-8 sequence (overlong
// forms, surrogates and code points above U+10FFFF count as malformed), or nullopt.
std::optional<std::size_t> FindInvalidUtf8(std::string_view text);

// The text with every malformed byte replaced by U+FFFD, so that what is written can always
// be read back.
std::string ReplaceInvalidUtf8(std::string_view text);

}  // namespace korvex::nrbf
