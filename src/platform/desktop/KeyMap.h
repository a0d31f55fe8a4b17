#pragma once

#include <SDL_keycode.h>

#include "platform/input/KeyMeaning.h"

namespace korvex {

class KeyMap {
public:
    // While a text field has the keyboard, letters are text and steering keys do nothing
    // (a steering press would land on the screen and end the edit).
    static KeyMeaning Translate(SDL_Keycode key, bool typing);
};

}  // namespace korvex
