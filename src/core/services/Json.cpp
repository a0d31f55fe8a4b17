/*
 * Builds JSON text from C++ values. Quote walks its input once, writing an escape, a replacement
 * character or an unchanged UTF-8 sequence at each step. The Number overloads leave the digits to
 * FloatText and handle non-finite values themselves.
 */
#include "core/services/Json.h"

#include <cmath>
#include <cstdio>

#include "core/services/FloatText.h"
#include "core/services/Utf8.h"

namespace korvex::Json {

std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        const char* escape = nullptr;
        switch (c) {
            case '"':
                escape = "\\\"";
                break;
            case '\\':
                escape = "\\\\";
                break;
            case '\b':
                escape = "\\b";
                break;
            case '\f':
                escape = "\\f";
                break;
            case '\n':
                escape = "\\n";
                break;
            case '\r':
                escape = "\\r";
                break;
            case '\t':
                escape = "\\t";
                break;
            default:
                break;
        }
        if (escape != nullptr) {
            out += escape;
            ++i;
            continue;
        }
        if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            ++i;
            continue;
        }
        // Zero means no valid sequence starts here; stepping over a single byte keeps the loop
        // moving and lets the next byte start a sequence.
        const std::size_t n = Utf8::SequenceLength(s, i);
        if (n == 0) {
            out += "\xef\xbf\xbd";
            ++i;
            continue;
        }
        out.append(s.substr(i, n));
        i += n;
    }
    out += '"';
    return out;
}

// JSON has no spelling for infinity or NaN, so both become null.
std::string Number(float v) {
    return std::isfinite(v) ? FloatText::Shortest(v) : "null";
}

std::string Number(double v) {
    return std::isfinite(v) ? FloatText::Shortest(v) : "null";
}

}  // namespace korvex::Json
