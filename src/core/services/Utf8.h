#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::Utf8 {

// Offset of the first byte that does not start a well-formed UTF-8 sequence (overlong
// forms, surrogates and code points above U+10FFFF count as malformed), or nullopt.
std::optional<std::size_t> FindInvalid(std::string_view text);

// Length of the well-formed sequence that starts at text[at] (1 for ASCII), or 0 where none
// does, by the rule of FindInvalid.
std::size_t SequenceLength(std::string_view text, std::size_t at);

// The text with every malformed byte replaced by U+FFFD, so that what is written can always
// be read back.
std::string ReplaceInvalid(std::string_view text);

// The text made safe to print in a message on a terminal: control characters (C0, DEL, C1)
// and malformed bytes come out as \xNN or \u00NN escapes, everything else as it is.
std::string EscapeForMessage(std::string_view text);

// Control characters are C0 (below U+0020), DEL and C1 (U+0080..U+009F). Both take
// well-formed UTF-8.
bool HasControlCharacters(std::string_view text);
std::string RemoveControlCharacters(std::string_view text);

// The first `maxCodePoints` code points of well-formed UTF-8.
std::string TruncateCodePoints(std::string_view text, std::size_t maxCodePoints);

}  // namespace korvex::Utf8
