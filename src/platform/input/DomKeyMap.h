#pragma once

#include <string_view>

#include "platform/input/KeyMeaning.h"

namespace korvex {

// The keys of a web page's keyboard events (their `key` values: "ArrowLeft", "a", "Escape",
// ...) as the game takes them, as the desktop's KeyMap does for its key codes.
class DomKeyMap {
public:
    // While a text field has the keyboard, letters are text and steering keys do nothing.
    static KeyMeaning Translate(std::string_view key, bool typing);
    // Whether a keydown of this key (with no Control, Alt or Meta held) types its text: a single
    // character ("a", "é", " "), not a named key ("Enter", "Shift").
    static bool TypesText(std::string_view key);
};

}  // namespace korvex
