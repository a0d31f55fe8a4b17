/*
 * Holds the text rules of the protocol, in a lenient and a strict form. CleanText and
 * CleanPlayerName repair any input, while ReadName and ReadText refuse bad input by failing the
 * reader. A sender therefore has to clean its texts first, or the peer rejects the message.
 */
#include "net/protocol/NetText.h"

#include "core/services/Utf8.h"
#include "net/protocol/Protocol.h"
#include "net/protocol/WireReader.h"

namespace korvex::net {

std::string CleanText(std::string_view text, std::size_t maxBytes) {
    std::string clean = Utf8::RemoveControlCharacters(Utf8::ReplaceInvalid(text));
    // Measured after cleaning, because replacing a malformed byte with U+FFFD can lengthen the
    // text.
    if (clean.size() <= maxBytes) return clean;
    std::size_t cut = maxBytes;
    // Steps back while the first byte to be dropped continues a character. "abc€" has 6 bytes;
    // with a limit of 4 the cut moves from 4 to 3 and leaves "abc".
    while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80)
        --cut;
    clean.resize(cut);
    return clean;
}

std::string CleanPlayerName(std::string_view raw) {
    std::string clean = Utf8::RemoveControlCharacters(Utf8::ReplaceInvalid(raw));
    const std::size_t first = clean.find_first_not_of(' ');
    if (first == std::string::npos) return "Player";
    clean = Utf8::TruncateCodePoints(std::string_view(clean).substr(first), kMaxPlayerNameChars);
    // Trimmed after truncating, since the cut at 24 characters can leave a space at the end.
    clean.erase(clean.find_last_not_of(' ') + 1);
    return clean;
}

bool IsValidName(std::string_view name, std::size_t maxBytes) {
    if (name.empty() || name.size() > maxBytes) return false;
    for (char c : name) {
        // Bytes from 0x80 up fail whether char is signed (below '!') or unsigned (above '~').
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
    // An empty text passes, unlike an empty name.
    if (text.size() > maxBytes) {
        reader.Fail(std::string(what) + " is longer than " + std::to_string(maxBytes) + " bytes");
        return {};
    }
    if (Utf8::FindInvalid(text) || Utf8::HasControlCharacters(text)) {
        reader.Fail(std::string(what) + " is not clean UTF-8");
        return {};
    }
    return std::string(text);
}

}  // namespace korvex::net
