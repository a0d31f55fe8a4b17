/*
 * Checks how a key press becomes a menu key, a steering side and a pause flag, and how that
 * depends on whether text is being typed. Both tests run a table of cases through
 * KeyMap::Translate and compare the returned KeyMeaning field by field. The first uses a KeyMap as
 * constructed; the second passes Settings through SetBindings first, so its table shows which
 * defaults a binding replaces and which stay.
 */
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "platform/desktop/KeyMap.h"

namespace korvex {
namespace {

using Side = PointerMapper::Side;

TEST(KeyMap, TranslatesKeysAndKeepsLettersForTextFields) {
    struct Case {
        SDL_Keycode key;
        bool typing;
        std::optional<Key> expectKey;
        std::optional<Side> expectSteer;
    };
    const Case cases[] = {
        {SDLK_LEFT, false, Key::Left, Side::Left},
        {SDLK_RIGHT, false, Key::Right, Side::Right},
        {SDLK_a, false, Key::Left, Side::Left},
        {SDLK_d, false, Key::Right, Side::Right},
        // Typing "david" must not steer, or the press would end the edit.
        {SDLK_a, true, std::nullopt, std::nullopt},
        {SDLK_d, true, std::nullopt, std::nullopt},
        {SDLK_LEFT, true, Key::Left, std::nullopt},
        {SDLK_SPACE, true, std::nullopt, std::nullopt},
        {SDLK_ESCAPE, false, Key::Back, std::nullopt},
        {SDLK_AC_BACK, false, Key::Back, std::nullopt},
        {SDLK_RETURN, true, Key::Enter, std::nullopt},
        {SDLK_KP_ENTER, false, Key::Enter, std::nullopt},
        {SDLK_BACKSPACE, true, Key::Backspace, std::nullopt},
        {SDLK_F11, false, Key::F11, std::nullopt},
        {SDLK_q, false, std::nullopt, std::nullopt},
    };
    const KeyMap keys;
    for (const Case& c : cases) {
        // Names the key and the typing state in a failure, since the cases share the same
        // assertions.
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.key)) + (c.typing ? " typing" : ""));
        KeyMeaning m = keys.Translate(c.key, c.typing);
        EXPECT_EQ(m.key, c.expectKey);
        EXPECT_EQ(m.steer, c.expectSteer);
        EXPECT_FALSE(m.pause) << "Escape pauses as the back key";
    }
}

// The player's bindings: the keys bound to steer (each also the arrow of its side) and pause;
// the arrows stay the menus' own. A name the keyboard does not know keeps the default.
TEST(KeyMap, TheBindingsOfTheSettingsSteerAndPause) {
    Settings s;
    // Each name replaces one slot. J takes the left arrow's steering, so that arrow keeps only
    // Key::Left, while A still steers because steer_left_2 is not set. L takes the place of D,
    // which then means nothing.
    s.Set("controls.steer_left", std::string("J"));
    s.Set("controls.steer_right_2", std::string("L"));
    s.Set("controls.pause", std::string("P"));
    s.Set("controls.steer_right", std::string("No Such Key"));
    KeyMap keys;
    const auto notes = keys.SetBindings(s);
    // Four names were set and one is unknown, so one note is expected. The assertion stops the
    // test here because notes[0] is read next.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("No Such Key"), std::string::npos);
    struct Case {
        SDL_Keycode key;
        std::optional<Key> expectKey;
        std::optional<Side> expectSteer;
        bool pause;
    };
    const Case cases[] = {
        {SDLK_j, Key::Left, Side::Left, false},        {SDLK_a, Key::Left, Side::Left, false},
        {SDLK_LEFT, Key::Left, std::nullopt, false},   {SDLK_l, Key::Right, Side::Right, false},
        {SDLK_RIGHT, Key::Right, Side::Right, false},  // the default of the unknown name
        {SDLK_d, std::nullopt, std::nullopt, false},   {SDLK_p, std::nullopt, std::nullopt, true},
        {SDLK_ESCAPE, Key::Back, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        const KeyMeaning m = keys.Translate(c.key, false);
        EXPECT_EQ(m.key, c.expectKey);
        EXPECT_EQ(m.steer, c.expectSteer);
        EXPECT_EQ(m.pause, c.pause);
    }
    // Bound letters follow the same typing rule as the default A and D.
    EXPECT_FALSE(keys.Translate(SDLK_j, true).steer) << "letters are text while typing";
    EXPECT_FALSE(keys.Translate(SDLK_p, true).pause);
}

}  // namespace
}  // namespace korvex
