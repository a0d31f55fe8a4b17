/*
 * Checks how DomKeyMap turns the key names of browser keyboard events into game input. Translate
 * yields a key and a steering side, either of which may be absent, and depends on whether a text
 * field is being edited. TypesText decides separately whether a key name is itself text to insert.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/input/DomKeyMap.h"

namespace korvex {
namespace {

// The web page's keys mean what the desktop's do (tests/platform/desktop/InputMappingTest.cpp).
TEST(DomKeyMap, TranslatesKeysAndKeepsLettersForTextFields) {
    using Side = PointerMapper::Side;
    struct Case {
        const char* key;
        bool typing;
        std::optional<Key> expectKey;
        std::optional<Side> expectSteer;
    };
    // While typing, letters and the space lose their key meaning, but named keys such as Enter
    // keep theirs. ArrowLeft still gives Key::Left then, yet no longer steers.
    const Case cases[] = {
        {"ArrowLeft", false, Key::Left, Side::Left},
        {"ArrowRight", false, Key::Right, Side::Right},
        {"a", false, Key::Left, Side::Left},
        {"D", false, Key::Right, Side::Right},
        // Typing "david" must not steer, or the press would end the edit.
        {"a", true, std::nullopt, std::nullopt},
        {"d", true, std::nullopt, std::nullopt},
        {"ArrowLeft", true, Key::Left, std::nullopt},
        {" ", true, std::nullopt, std::nullopt},
        {" ", false, Key::Space, std::nullopt},
        {"Escape", false, Key::Back, std::nullopt},
        {"GoBack", false, Key::Back, std::nullopt},
        {"Enter", true, Key::Enter, std::nullopt},
        {"Backspace", true, Key::Backspace, std::nullopt},
        {"ArrowUp", false, Key::Up, std::nullopt},
        {"F11", false, Key::F11, std::nullopt},
        {"q", false, std::nullopt, std::nullopt},
        {"Shift", false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.key + "\"" + (c.typing ? " typing" : ""));
        const KeyMeaning m = DomKeyMap::Translate(c.key, c.typing);
        EXPECT_EQ(m.key, c.expectKey);
        EXPECT_EQ(m.steer, c.expectSteer);
    }
}

TEST(DomKeyMap, OnlySingleCharactersTypeText) {
    // Length is judged in characters, not bytes: the escapes are a two-byte é and a three-byte
    // euro sign.
    for (const char* key : {"a", "Z", " ", "\xc3\xa9", "\xe2\x82\xac", "7"})
        EXPECT_TRUE(DomKeyMap::TypesText(key)) << key;
    // The escapes are the delete control character and a UTF-8 lead byte without its continuation.
    for (const char* key : {"", "Enter", "Shift", "ArrowLeft", "Dead", "\x7f", "\xc3", "ab"})
        EXPECT_FALSE(DomKeyMap::TypesText(key)) << key;
}

}  // namespace
}  // namespace korvex
