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
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.key)) + (c.typing ? " typing" : ""));
        KeyMeaning m = KeyMap::Translate(c.key, c.typing);
        EXPECT_EQ(m.key, c.expectKey);
        EXPECT_EQ(m.steer, c.expectSteer);
    }
}

}  // namespace
}  // namespace korvex
