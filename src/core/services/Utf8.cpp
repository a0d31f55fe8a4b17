/*
 * Checks, repairs, cleans and cuts UTF-8 text held as bytes. SequenceLength is the one judge of
 * well-formedness: FindInvalid, ReplaceInvalid and EscapeForMessage walk the text by the lengths
 * it returns and treat 0 as a bad byte. The control character functions and TruncateCodePoints
 * look at byte patterns alone and so rely on well-formed input.
 */
#include "core/services/Utf8.h"

#include <cstdint>
#include <cstdio>

namespace korvex::Utf8 {

namespace {

bool IsContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the control character at text[at] (well-formed input), or 0.
std::size_t ControlLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    if (lead < 0x20 || lead == 0x7F) return 1;
    // U+0080..U+009F are C2 80..C2 9F.
    if (lead == 0xC2 && at + 1 < text.size()) {
        const auto second = static_cast<std::uint8_t>(text[at + 1]);
        if (second >= 0x80 && second <= 0x9F) return 2;
    }
    return 0;
}

}  // namespace

// Needs at < text.size(), since the lead byte is read unchecked.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byteAt(at);
    if (lead < 0x80) return 1;

    std::size_t length = 0;
    // Bounds of the second byte, narrowed for the lead bytes that would otherwise allow
    // overlong forms, surrogates or values past U+10FFFF.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 80 80 would be an overlong form of U+0000; three-byte sequences start at U+0800,
        // which is E0 A0 80.
        if (lead == 0xE0) low = 0xA0;
        // ED A0 80 would be U+D800, the first surrogate.
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        // F4 8F BF BF is U+10FFFF, the last code point.
        if (lead == 0xF4) high = 0x8F;
    } else {
        // Stray continuation bytes, C0 and C1 (overlong by nature) and F5 to FF end up here.
        return 0;
    }
    // A sequence cut off by the end of the text is malformed; this also keeps the reads below
    // inside the text.
    if (text.size() - at < length) return 0;
    const std::uint8_t second = byteAt(at + 1);
    if (second < low || second > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(byteAt(at + i))) return 0;
    }
    return length;
}

std::optional<std::size_t> FindInvalid(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) return at;
        at += length;
    }
    return std::nullopt;
}

std::string ReplaceInvalid(std::string_view text) {
    if (!FindInvalid(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is skipped, so the next one gets its own chance: E2 82 41 gives two
            // replacement characters and then "A".
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

bool HasControlCharacters(std::string_view text) {
    // Stepping by bytes finds no false match: in well-formed text C2 is only ever a lead byte, and
    // continuation bytes are 80 or above.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (ControlLength(text, at) != 0) return true;
    }
    return false;
}

std::string RemoveControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t skip = ControlLength(text, at)) {
            at += skip;
        } else {
            out += text[at++];
        }
    }
    return out;
}

std::string EscapeForMessage(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char escape[8];
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[at]);
        const std::size_t length = SequenceLength(text, at);
        if (length == 0 || lead < 0x20 || lead == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", lead);
            out += escape;
            ++at;
            continue;
        }
        // C1 controls are U+0080 to U+009F: C2 80 to C2 9F.
        const auto second = length == 2 ? static_cast<std::uint8_t>(text[at + 1]) : 0;
        if (lead == 0xC2 && second < 0xA0) {
            std::snprintf(escape, sizeof escape, "\\u%04X", second);
            out += escape;
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return out;
}

std::string TruncateCodePoints(std::string_view text, std::size_t maxCodePoints) {
    std::size_t at = 0;
    for (std::size_t count = 0; at < text.size() && count < maxCodePoints; ++count) {
        ++at;
        // Takes in the rest of the code point, so the cut never splits one: C3 A9 41 limited to 1
        // gives C3 A9.
        while (at < text.size() && IsContinuation(static_cast<std::uint8_t>(text[at])))
            ++at;
    }
    return std::string(text.substr(0, at));
}

}  // namespace korvex::Utf8
