#pragma once

#include <SDL_keycode.h>

#include <optional>

#include "core/input/Input.h"
#include "platform/input/PointerMapper.h"

namespace korvex {

// What a keyboard key means to the game.
struct KeyMeaning {
    std::optional<Key> key;                    // the engine key it is
    std::optional<PointerMapper::Side> steer;  // the screen half it holds
};

class KeyMap {
public:
    // While a text field has the keyboard, letters are text and steering keys do nothing
    // (a steering press would land on the screen and end the edit).
    static KeyMeaning Translate(SDL_Keycode key, bool typing);
};

}  // namespace korvex
