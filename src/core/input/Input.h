#pragma once

#include <array>
#include <string>

#include "core/math/Vec2.h"

namespace korvex {

// What the game reads of the keyboard and the gamepad. Back is Escape (and a gamepad's B), Enter
// also a gamepad's A; Pause is the key bound to pause when that is not Escape, and a gamepad's
// Start; Shift is held with Tab to go back.
enum class Key {
    Back,
    Left,
    Right,
    Up,
    Down,
    Enter,
    Space,
    Backspace,
    Tab,
    Delete,
    Home,
    End,
    F11,
    F3,
    Pause,
    Shift,
    Count
};

// Screen size in pixels.
struct Screen {
    int width = 1280;
    int height = 720;
};

// Input state of the current frame. The backend writes it before the frame runs; game code reads
// it. Pointer positions are screen pixels from the top-left corner.
class Input {
public:
    bool PointerHeld() const { return held_; }
    bool PointerDown() const { return down_; }  // went down this frame
    bool PointerUp() const { return up_; }      // was released this frame
    Vec2 PointerPosition() const { return position_; }
    Vec2 PointerDownPosition() const { return downPosition_; }
    // The pointer is held by the steering keys or a gamepad, not by a finger or the mouse: it
    // steers, and the widgets take no press from it.
    bool PointerFromKeys() const { return fromKeys_; }
    bool KeyPressed(Key k) const { return pressed_[Index(k)]; }  // went down this frame
    // The widget layer took this frame's press of the key (a focused text field's Enter, Back or
    // Backspace): KeyPressed reads false for the rest of the frame, so it does not also reach the
    // screen below. The key stays held.
    void ConsumeKey(Key k) { pressed_[Index(k)] = false; }
    bool KeyHeld(Key k) const { return keyHeld_[Index(k)]; }
    const std::string& TypedText() const { return typed_; }
    // The keyboard's own name of the key that went down this frame ("A", "Left", "Escape"), as
    // key bindings name keys; empty when none did.
    const std::string& PressedKeyName() const { return pressedName_; }
    // Mouse wheel notches turned this frame; positive away from the user (up the page).
    float ScrollWheel() const { return wheel_; }

    // Backend side.
    void NewFrame();
    void SetPointer(bool held, Vec2 position, bool fromKeys = false);
    void SetKey(Key k, bool held);
    void AddTypedText(const std::string& text) { typed_ += text; }
    void SetPressedKeyName(std::string name) { pressedName_ = std::move(name); }
    void AddScrollWheel(float notches) { wheel_ += notches; }

private:
    static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }

    bool held_ = false;
    bool fromKeys_ = false;
    bool down_ = false;
    bool up_ = false;
    Vec2 position_;
    Vec2 downPosition_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> pressed_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> keyHeld_{};
    std::string typed_;
    std::string pressedName_;
    float wheel_ = 0;
};

}  // namespace korvex
