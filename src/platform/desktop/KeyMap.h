#pragma once

#include <SDL_keycode.h>

#include <string>
#include <vector>

#include "core/services/Settings.h"
#include "platform/input/KeyMeaning.h"

namespace korvex {

// The keyboard with the player's bindings (SettingKeys): two keys steer each way (each also
// the arrow of its side, so A browses the garage as Left does), one pauses. Escape is always
// back, the arrows, Tab, Enter and Space always the menus' own.
class KeyMap {
public:
    KeyMap();

    // The bindings of these settings, the default for any left out; a name the keyboard does
    // not know keeps the default and is named in the returned notes.
    std::vector<std::string> SetBindings(const Settings& settings);

    // While a text field has the keyboard, letters are text and steering keys do nothing
    // (a steering press would land on the screen and end the edit).
    KeyMeaning Translate(SDL_Keycode key, bool typing) const;

private:
    std::vector<SDL_Keycode> left_;
    std::vector<SDL_Keycode> right_;
    SDL_Keycode pause_ = SDLK_ESCAPE;
};

}  // namespace korvex
