#pragma once

#include "core/input/Input.h"
#include "platform/desktop/Gamepads.h"
#include "platform/desktop/KeyMap.h"
#include "platform/input/PointerMapper.h"

namespace korvex {

class Window;

// Takes the window's pending events and turns them into the game's input.
class EventPump {
public:
    struct Result {
        bool quit = false;  // the window was closed
        // The window lost or regained the keyboard focus: the application went to the
        // background or came back.
        bool focusLost = false;
        bool focusGained = false;
        bool toggleFullscreen = false;  // F11
    };

    // `input` null: window events only (a script drives the input). `typing`: a text field has
    // the keyboard.
    Result Pump(Window& window, Input* input, const Screen& screen, bool typing);
    // Starts or stops SDL's text input (and the on-screen keyboard where there is one).
    void SetTextInput(bool on);
    // Lets go of every button, finger and key, as far as `input` knows (they went elsewhere).
    void ReleaseAll(Input& input) {
        pads_.ReleaseAll(input, pointer_);
        pointer_.ReleaseAll(input);
    }

    KeyMap& Keys() { return keys_; }
    Gamepads& Pads() { return pads_; }

private:
    PointerMapper pointer_;
    KeyMap keys_;
    Gamepads pads_;
    bool textInput_ = true;
};

}  // namespace korvex
