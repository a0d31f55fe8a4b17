/*
 * Repairs text that may hold anything and checks text that arrives in messages. The cleaning
 * functions accept any input and return something usable, while the reading functions alter
 * nothing: a broken rule fails the reader and yields an empty string. An empty result from
 * ReadText can also be a valid empty text, so callers must ask the reader whether it failed.
 */
#include "net/protocol/NetText.h"

#include <algorithm>
#include <utility>

#include "core/services/Utf8.h"
#include "net/protocol/Protocol.h"
#include "net/protocol/WireReader.h"

namespace korvex::net {

std::string CleanText(std::string_view text, std::size_t maxBytes) {
    std::string clean = Utf8::RemoveControlCharacters(Utf8::ReplaceInvalid(text));
    if (clean.size() <= maxBytes) return clean;
    std::size_t cut = maxBytes;
    // A continuation byte (10xxxxxx) at the cut means the cut lies inside a character. "abc€" is 6
    // bytes; with maxBytes 4 the cut moves from 4 to 3 and leaves "abc".
    while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80)
        --cut;
    clean.resize(cut);
    return clean;
}

namespace {

// The code point of the well-formed sequence at text[at], `length` bytes long.
char32_t CodePointAt(std::string_view text, std::size_t at, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    // ASCII needs its own case: the mask below would be 0x3F and turn 'A' (0x41) into 0x01.
    if (length == 1) return byte(0);
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes. C3
    // A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t c = byte(0) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (byte(i) & 0x3F);
    return c;
}

// Embeddings, overrides and isolates: they turn the text after them around.
bool IsBidiControl(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Characters that show nothing: spaces of every width, format characters and fillers.
bool IsInvisible(char32_t c) {
    constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x0020, 0x0020},   {0x00A0, 0x00A0},   {0x00AD, 0x00AD}, {0x034F, 0x034F},
        {0x061C, 0x061C},   {0x115F, 0x1160},   {0x1680, 0x1680}, {0x17B4, 0x17B5},
        {0x180B, 0x180F},   {0x2000, 0x200F},   {0x2028, 0x202F}, {0x205F, 0x206F},
        {0x2800, 0x2800},   {0x3000, 0x3000},   {0x3164, 0x3164}, {0xFE00, 0xFE0F},
        {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB}, {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const auto& [low, high] : kRanges) {
        if (c >= low && c <= high) return true;
    }
    return false;
}

}  // namespace

std::string CleanPlayerName(std::string_view raw) {
    const std::string text = Utf8::RemoveControlCharacters(Utf8::ReplaceInvalid(raw));
    // Bidirectional controls go; invisible characters at either end are trimmed, so a name of
    // nothing else is blank.
    std::string clean;
    std::size_t visibleEnd = 0;  // in `clean`, after the last visible character
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        // At least 1, so the loop advances even on a length of 0.
        const std::size_t length = std::max<std::size_t>(1, Utf8::SequenceLength(text, at));
        const char32_t c = CodePointAt(text, at, length);
        const std::string_view bytes = std::string_view(text).substr(at, length);
        at += length;
        if (IsBidiControl(c)) continue;
        const bool invisible = IsInvisible(c);
        if (invisible && clean.empty()) continue;
        // Skipped characters above do not count, but invisible ones inside the name do, even those
        // trimmed later.
        if (characters == kMaxPlayerNameChars) break;
        clean.append(bytes);
        ++characters;
        // Inner spaces survive because a later visible character moves the mark past them: "a b "
        // is cut after the b.
        if (!invisible) visibleEnd = clean.size();
    }
    clean.resize(visibleEnd);
    return clean.empty() ? std::string("Player") : clean;
}

bool IsValidName(std::string_view name, std::size_t maxBytes) {
    if (name.empty() || name.size() > maxBytes) return false;
    for (char c : name) {
        // Bytes from 0x80 up fail whether char is signed (negative, below '!') or unsigned (above
        // '~').
        if (c < '!' || c > '~') return false;
    }
    return true;
}

std::string ReadName(WireReader& reader, std::size_t maxBytes, const char* what) {
    const std::string_view name = reader.Text(what);
    if (reader.Failed()) return {};
    if (!IsValidName(name, maxBytes)) {
        reader.Fail(std::string(what) + " must be 1 to " + std::to_string(maxBytes) +
                    " printable ASCII characters");
        return {};
    }
    return std::string(name);
}

std::string ReadText(WireReader& reader, std::size_t maxBytes, const char* what) {
    const std::string_view text = reader.Text(what);
    if (reader.Failed()) return {};
    if (text.size() > maxBytes) {
        reader.Fail(std::string(what) + " is longer than " + std::to_string(maxBytes) + " bytes");
        return {};
    }
    // Refused, not repaired, so the sender has to clean its text first.
    if (Utf8::FindInvalid(text) || Utf8::HasControlCharacters(text)) {
        reader.Fail(std::string(what) + " is not clean UTF-8");
        return {};
    }
    return std::string(text);
}

}  // namespace korvex::net
