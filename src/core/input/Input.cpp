/*
 * Turns raw pointer and key reports into held state and one-frame press and release flags.
 */
#include "core/input/Input.h"

namespace korvex {

void Input::NewFrame() {
    // Held state and pointer position survive, so a press kept across frames gives no second edge.
    down_ = false;
    up_ = false;
    pressed_.fill(false);
    typed_.clear();
    pressedName_.clear();
    wheel_ = 0;
}

void Input::SetPointer(bool held, Vec2 position, bool fromKeys) {
    position_ = position;
    fromKeys_ = held && fromKeys;
    if (held && !held_) {
        down_ = true;
        downPosition_ = position;
    }
    if (!held && held_) up_ = true;
    held_ = held;
}

void Input::SetKey(Key k, bool held) {
    if (held && !keyHeld_[Index(k)]) pressed_[Index(k)] = true;
    keyHeld_[Index(k)] = held;
}

}  // namespace korvex
