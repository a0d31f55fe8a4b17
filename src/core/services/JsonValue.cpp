/*
 * Parses JSON text by recursive descent into a tree of JsonValue. JsonValue::Parse makes a
 * JsonParser for one text, and Document reads one value and then insists that nothing but white
 * space follows. Value picks a reader by the first character; Object and Array call Value again
 * for their contents. The readers share the cursor pos_ and return false on the first fault, which
 * every caller passes straight up, so Document discards the partial tree and reports the place
 * that Fault recorded.
 */
#include "core/services/JsonValue.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "core/services/FloatText.h"
#include "core/services/Utf8.h"

namespace korvex {

namespace {
// The outermost value has depth 0, so 256 containers inside one another are accepted and the 257th
// is refused.
constexpr int kMaxDepth = 256;  // deeper nesting is refused rather than recursed into
}  // namespace

// Good for one parse: the cursor is never rewound to the start. The text is only viewed, so it
// must outlive the parser.
class JsonParser {
public:
    explicit JsonParser(std::string_view text) : text_(text) {}

    Result<JsonValue> Document() {
        JsonValue v;
        if (!Value(v, 0)) return Error();
        SkipSpace();
        // Value stops right after what it has read, so in "1 2" the second number is caught only
        // here.
        if (pos_ != text_.size()) {
            Fault("unexpected text after the end of the document");
            return Error();
        }
        return v;
    }

private:
    Failure Error() const {
        int line = 1, column = 1;
        for (std::size_t i = 0; i < errorAt_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        return Fail("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                    error_);
    }
    // Records the message together with the current pos_, so a caller that wants to point
    // elsewhere must move pos_ first. The constant false lets callers report and leave in one
    // statement.
    bool Fault(std::string message) {
        error_ = std::move(message);
        errorAt_ = pos_;
        return false;
    }

    void SkipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    // Near the end substr gives a shorter piece, which simply does not match. What follows the
    // word is left to the caller: "truex" fails later, at the x.
    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return Fault("unknown word");
        pos_ += word.size();
        return true;
    }

    // Expects a freshly made `out`, because the readers fill in only what differs from the
    // defaults: null sets nothing, and false relies on bool_ starting out false.
    bool Value(JsonValue& out, int depth) {
        SkipSpace();
        if (pos_ >= text_.size()) return Fault("unexpected end of the document");
        const char c = text_[pos_];
        switch (c) {
            case '{':
                return Object(out, depth);
            case '[':
                return Array(out, depth);
            case '"':
                out.kind_ = JsonValue::Kind::String;
                return String(out.string_);
            case 't':
                out.kind_ = JsonValue::Kind::Bool;
                out.bool_ = true;
                return Literal("true");
            case 'f':
                out.kind_ = JsonValue::Kind::Bool;
                return Literal("false");
            case 'n':
                return Literal("null");
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return Number(out);
                return Fault(std::string("unexpected character '") + c + "'");
        }
    }

    bool Object(JsonValue& out, int depth) {
        if (depth >= kMaxDepth) return Fault("nested too deeply");
        out.kind_ = JsonValue::Kind::Object;
        ++pos_;
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != '"') return Fault("expected a member name");
            const std::size_t nameAt = pos_;
            std::string name;
            if (!String(name)) return false;
            if (out.Find(name) != nullptr) {
                // Back to the name's opening quote, so that {"a":1,"a":2} is reported at column 8
                // and not after the name.
                pos_ = nameAt;
                return Fault("member \"" + name + "\" is given twice");
            }
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':') return Fault("expected ':'");
            ++pos_;
            JsonValue v;
            if (!Value(v, depth + 1)) return false;
            out.members_.emplace_back(std::move(name), std::move(v));
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                // The next round demands a name, which is how a comma before the closing brace is
                // refused.
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return Fault("expected ',' or '}'");
        }
    }

    bool Array(JsonValue& out, int depth) {
        if (depth >= kMaxDepth) return Fault("nested too deeply");
        out.kind_ = JsonValue::Kind::Array;
        ++pos_;
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            JsonValue v;
            if (!Value(v, depth + 1)) return false;
            out.items_.push_back(std::move(v));
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                // Value must succeed after a comma, so "[1,]" fails at the bracket.
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return Fault("expected ',' or ']'");
        }
    }

    // Checks the JSON grammar by hand while moving pos_, then converts exactly the characters it
    // accepted.
    bool Number(JsonValue& out) {
        const std::size_t start = pos_;
        auto digits = [&] {
            const std::size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
                ++pos_;
            return pos_ > from;
        };
        bool integral = true;
        if (text_[pos_] == '-') ++pos_;
        // A leading zero stands alone: "01" reads as 0, and the 1 left over is refused by the
        // caller.
        if (pos_ < text_.size() && text_[pos_] == '0') {
            ++pos_;
        } else if (!digits()) {
            return Fault("expected a digit");
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            integral = false;
            ++pos_;
            if (!digits()) return Fault("expected a digit after '.'");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            integral = false;
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (!digits()) return Fault("expected a digit in the exponent");
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        out.kind_ = JsonValue::Kind::Number;
        const std::optional<double> number =
            FloatText::Parse(std::string_view(first, static_cast<std::size_t>(last - first)));
        if (!number) {
            // Points the error at the first character of the number.
            pos_ = start;
            return Fault("number out of range");
        }
        out.number_ = *number;
        // The double is set in either case; integer_ is added only if the digits fit 64 bits.
        // 9223372036854775808 is one too large, so it keeps number_ alone.
        if (integral) {
            std::int64_t i = 0;
            if (std::from_chars(first, last, i).ec == std::errc()) out.integer_ = i;
        }
        return true;
    }

    bool Hex4(unsigned& out) {
        if (pos_ + 4 > text_.size()) return Fault("expected four hex digits after \\u");
        out = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = text_[pos_++];
            out <<= 4;
            if (h >= '0' && h <= '9') {
                out |= static_cast<unsigned>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                out |= static_cast<unsigned>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                out |= static_cast<unsigned>(h - 'A' + 10);
            } else {
                // The digit was already consumed; stepping back makes the error point at it.
                --pos_;
                return Fault("expected four hex digits after \\u");
            }
        }
        return true;
    }

    // Writes one to four bytes depending on the size of the code point: 0xe9 becomes 0xc3 0xa9.
    // Surrogates must not arrive here; String combines or refuses them first.
    static void AppendUtf8(std::string& s, unsigned cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xc0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xe0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            s += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            s += static_cast<char>(0xf0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            s += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }

    // Starts on the opening quote and ends just past the closing one. It appends to `out`, so
    // callers pass an empty string. Member names and string values both come through here.
    bool String(std::string& out) {
        ++pos_;  // the opening quote
        for (;;) {
            if (pos_ >= text_.size()) return Fault("unterminated string");
            // Unsigned, so that bytes from 0x80 up are not taken for negative values and caught by
            // the control character test.
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c < 0x20) return Fault("control character in a string");
            if (c >= 0x80) {
                const std::size_t n = Utf8::SequenceLength(text_, pos_);
                if (n == 0) return Fault("invalid UTF-8 in a string");
                out.append(text_.substr(pos_, n));
                pos_ += n;
                continue;
            }
            ++pos_;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (pos_ >= text_.size()) return Fault("unterminated string");
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!Hex4(cp)) return false;
                    if (cp >= 0xd800 && cp < 0xdc00) {
                        unsigned low = 0;
                        // A high surrogate means nothing alone; the low half must follow at once
                        // as a second escape.
                        if (text_.substr(pos_, 2) != "\\u") return Fault("unpaired surrogate");
                        pos_ += 2;
                        if (!Hex4(low)) return false;
                        if (low < 0xdc00 || low >= 0xe000) return Fault("unpaired surrogate");
                        // Each half carries ten bits: d83d and de00 give 0x10000 + 0xf400 + 0x200
                        // = 0x1f600.
                        cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
                    } else if (cp >= 0xdc00 && cp < 0xe000) {
                        return Fault("unpaired surrogate");
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    // Back onto the character after the backslash, for the error position.
                    --pos_;
                    return Fault("unknown escape in a string");
            }
        }
    }

    std::string_view text_;
    // Never past the end of text_, since substr throws for a start beyond it.
    std::size_t pos_ = 0;
    std::string error_;
    std::size_t errorAt_ = 0;
};

Result<JsonValue> JsonValue::Parse(std::string_view text) {
    return JsonParser(text).Document();
}

// A value that is not an object has no members and so gives nullptr. The pointer refers into
// members_ and lasts only as long as this value stays alive and unchanged.
const JsonValue* JsonValue::Find(std::string_view name) const {
    for (const auto& [n, v] : members_) {
        if (n == name) return &v;
    }
    return nullptr;
}

const char* JsonValue::Describe(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a boolean";
        case Kind::Number:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
    }
    return "a value";
}

}  // namespace korvex
