#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvex::net {

class WireReader;

// The rules for text on the wire. Texts are well-formed UTF-8 without control characters;
// names (of messages, templates and game versions) are printable ASCII without spaces.

// Makes any text fit: control characters removed, malformed bytes replaced by U+FFFD, cut at a
// character boundary to at most maxBytes.
std::string CleanText(std::string_view text, std::size_t maxBytes);
// A player name as others see it: cleaned, bidirectional controls (U+202A..U+202E,
// U+2066..U+2069) removed, invisible characters (spaces of any width, format characters,
// fillers) trimmed at both ends, at most 24 characters; "Player" when nothing visible is left.
std::string CleanPlayerName(std::string_view raw);
// 1..maxBytes characters from '!' to '~'.
bool IsValidName(std::string_view name, std::size_t maxBytes);

// Read a length-prefixed name or text and check it; a problem fails the reader.
std::string ReadName(WireReader& reader, std::size_t maxBytes, const char* what);
std::string ReadText(WireReader& reader, std::size_t maxBytes, const char* what);

}  // namespace korvex::net
