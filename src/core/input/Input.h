#pragma once

#include <array>
#include <string>

#include "core/math/Vec2.h"

namespace korvex {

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
    bool KeyPressed(Key k) const { return pressed_[Index(k)]; }  // went down this frame
    // The widget layer took this frame's press of the key (a focused text field's Enter, Back or
    // Backspace): KeyPressed reads false for the rest of the frame, so it does not also reach the
    // screen below. The key stays held.
    void ConsumeKey(Key k) { pressed_[Index(k)] = false; }
    bool KeyHeld(Key k) const { return keyHeld_[Index(k)]; }
    const std::string& TypedText() const { return typed_; }
    // Mouse wheel notches turned this frame; positive away from the user (up the page).
    float ScrollWheel() const { return wheel_; }

    // Backend side.
    void NewFrame();
    void SetPointer(bool held, Vec2 position);
    void SetKey(Key k, bool held);
    void AddTypedText(const std::string& text) { typed_ += text; }
    void AddScrollWheel(float notches) { wheel_ += notches; }

private:
    static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }

    bool held_ = false;
    bool down_ = false;
    bool up_ = false;
    Vec2 position_;
    Vec2 downPosition_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> pressed_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> keyHeld_{};
    std::string typed_;
    float wheel_ = 0;
};

}  // namespace korvex
