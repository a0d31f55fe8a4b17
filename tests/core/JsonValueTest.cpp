/*
 * Checks a strict JSON parser from both sides: one document with each kind of value must read
 * back, and malformed texts must be refused with an exact message. Parse gives either a document
 * or an error text, so its truth value decides which of the two may be read.
 */
#include "core/services/JsonValue.h"

#include <gtest/gtest.h>

#include <string>

namespace korvex {
namespace {

TEST(JsonValueTest, ReadsEveryKindInFileOrder) {
    auto doc = JsonValue::Parse(
        " {\"name\": \"Caf\\u00e9 \\ud83d\\ude97\\n\", \"n\": [0, -12, 3.5, 1e3, 9007199254740993],"
        " \"ok\": true, \"no\": false, \"none\": null, \"empty\": {}, \"list\": []}\n");
    ASSERT_TRUE(doc) << doc.error();
    ASSERT_TRUE(doc->IsObject());
    ASSERT_EQ(doc->Members().size(), 7u);
    EXPECT_EQ(doc->Members()[0].first, "name");
    // The escapes reach the parser undecoded. The pair d83d, de97 joins into the single code point
    // 1F697, which is four bytes in UTF-8.
    EXPECT_EQ(doc->Find("name")->AsString(), "Caf\xc3\xa9 \xf0\x9f\x9a\x97\n");
    const auto& n = doc->Find("n")->Items();
    ASSERT_EQ(n.size(), 5u);
    EXPECT_EQ(n[1].AsInteger(), -12);
    EXPECT_FALSE(n[2].AsInteger().has_value()) << "3.5 is no integer";
    EXPECT_DOUBLE_EQ(n[2].AsNumber(), 3.5);
    EXPECT_FALSE(n[3].AsInteger().has_value()) << "written with an exponent";
    // This is 2^53 + 1, which a double rounds to 9007199254740992, so integers cannot be read by
    // way of AsNumber.
    EXPECT_EQ(n[4].AsInteger(), 9007199254740993) << "integers keep every digit";
    EXPECT_TRUE(doc->Find("ok")->AsBool());
    EXPECT_TRUE(doc->Find("no")->IsBool());
    EXPECT_TRUE(doc->Find("none")->IsNull());
    EXPECT_TRUE(doc->Find("empty")->IsObject());
    EXPECT_TRUE(doc->Find("list")->IsArray());
    EXPECT_EQ(doc->Find("missing"), nullptr);
}

TEST(JsonValueTest, RefusesWhatIsNotStrictJsonWithLineAndColumn) {
    // Columns count from 1. An unterminated string is reported one past the last character, an
    // out-of-range number at its first digit. In [01] the 0 is already a whole number, so the 1
    // stands where a comma belongs.
    const std::pair<const char*, const char*> cases[] = {
        {"[1, 2,]", "line 1, column 7: unexpected character ']'"},
        {"{\"a\": 1,\n \"a\": 2}", "line 2, column 2: member \"a\" is given twice"},
        {"[1]\n  x", "line 2, column 3: unexpected text after the end of the document"},
        {"// note\n[]", "line 1, column 1: unexpected character '/'"},
        {"[01]", "line 1, column 3: expected ',' or ']'"},
        {"[1.]", "line 1, column 4: expected a digit after '.'"},
        {"[NaN]", "line 1, column 2: unexpected character 'N'"},
        {"[1e999]", "line 1, column 2: number out of range"},
        {"\"tab\there\"", "line 1, column 5: control character in a string"},
        {"\"\\ud800\"", "line 1, column 8: unpaired surrogate"},
        {"\"\xff\"", "line 1, column 2: invalid UTF-8 in a string"},
        {"\"\xc0\xaf\"", "line 1, column 2: invalid UTF-8 in a string"},
        {"\"a\xed\xa0\x80\"", "line 1, column 3: invalid UTF-8 in a string"},
        {"{\"a\" 1}", "line 1, column 6: expected ':'"},
        {"[tru]", "line 1, column 2: unknown word"},
        {"", "line 1, column 1: unexpected end of the document"},
        {"[\"open", "line 1, column 7: unterminated string"},
    };
    for (const auto& [text, message] : cases) {
        auto doc = JsonValue::Parse(text);
        EXPECT_FALSE(doc) << text;
        EXPECT_EQ(doc.error(), message) << text;
    }
}

TEST(JsonValueTest, DeepNestingIsRefusedNotRecursedInto) {
    // One call per bracket could exhaust the stack here. The brackets are also never closed, so
    // the message shows that depth stopped the parser, not the end of the text.
    const std::string deep(100000, '[');
    auto doc = JsonValue::Parse(deep);
    EXPECT_FALSE(doc);
    EXPECT_NE(doc.error().find("nested too deeply"), std::string::npos) << doc.error();
    EXPECT_TRUE(JsonValue::Parse(std::string(200, '[') + std::string(200, ']')));
}

}  // namespace
}  // namespace korvex
