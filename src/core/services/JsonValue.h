#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Result.h"

namespace korvex {

// A parsed JSON document (RFC 8259, strict: no comments, no trailing commas, UTF-8 only).
// Objects keep their members in file order; a name given twice is refused by Parse.
class JsonValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    // Errors name the line and column: "line 3, column 14: expected ',' or ']'".
    static Result<JsonValue> Parse(std::string_view text);

    Kind GetKind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsBool() const { return kind_ == Kind::Bool; }
    bool IsNumber() const { return kind_ == Kind::Number; }
    bool IsString() const { return kind_ == Kind::String; }
    bool IsArray() const { return kind_ == Kind::Array; }
    bool IsObject() const { return kind_ == Kind::Object; }

    bool AsBool() const { return bool_; }
    double AsNumber() const { return number_; }
    // The number as an integer, when it was written as one (no fraction or exponent) and fits.
    std::optional<std::int64_t> AsInteger() const { return integer_; }
    const std::string& AsString() const { return string_; }
    const std::vector<JsonValue>& Items() const { return items_; }
    const std::vector<std::pair<std::string, JsonValue>>& Members() const { return members_; }
    // The member of an object with this name, or nullptr.
    const JsonValue* Find(std::string_view name) const;

    // Short words for messages: "null", "a boolean", "a number", "a string", "an array",
    // "an object".
    static const char* Describe(Kind kind);

private:
    friend class JsonParser;
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    double number_ = 0;
    std::optional<std::int64_t> integer_;
    std::string string_;
    std::vector<JsonValue> items_;
    std::vector<std::pair<std::string, JsonValue>> members_;
};

}  // namespace korvex
