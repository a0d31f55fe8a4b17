#pragma once

#include <optional>

#include "core/input/Input.h"
#include "core/math/Vec2.h"

namespace korvex {

// Turns the mouse, the first touch and the steering keys into the one primary pointer that the
// game reads. Positions are drawable pixels from the top-left corner. No window system here, so
// the rules can be tested on their own.
class PointerMapper {
public:
    enum class Side { Left, Right };
    struct State {
        bool held = false;
        Vec2 position;
        bool fromKeys = false;  // held by a steering key or the gamepad
    };

    void SetScreen(const Screen& screen) { screen_ = screen; }

    void MouseButton(bool down, Vec2 pixel);
    void MouseMove(Vec2 pixel);
    // Finger coordinates are normalised 0..1 over the window; only the first finger steers.
    void FingerDown(long long id, Vec2 normalised);
    void FingerMove(long long id, Vec2 normalised);
    void FingerUp(long long id, Vec2 normalised);
    // A steering key held acts as a finger on that half of the screen.
    void SteerKey(Side side, bool held);
    // The gamepad's steering (stick or d-pad): a side, or none.
    void SteerPad(std::optional<Side> side);
    // Drops everything held (the window lost focus: key-up events will not come).
    void ReleaseAll();
    // ReleaseAll, with every key of the engine's input let go too, and the pointer written.
    void ReleaseAll(Input& input);
    // The current pointer into the engine's input.
    void WriteTo(Input& input) const;

    State Current() const;
    // Where a steering key puts the pointer.
    static Vec2 KeyPosition(Side side, const Screen& screen);

private:
    enum Source { kMouse, kFinger, kLeftKey, kRightKey, kPadLeft, kPadRight, kSourceCount };
    void Press(Source s, Vec2 position);
    void Release(Source s, Vec2 position);
    Vec2 FingerPixel(Vec2 normalised) const;

    Screen screen_;
    bool held_[kSourceCount] = {};
    Vec2 position_[kSourceCount];
    unsigned long long pressOrder_[kSourceCount] = {};
    unsigned long long nextOrder_ = 1;
    long long fingerId_ = 0;
    Vec2 lastPosition_;
};

}  // namespace korvex
