#include "platform/input/PointerMapper.h"

namespace korvex {

Vec2 PointerMapper::KeyPosition(Side side, const Screen& screen) {
    float f = side == Side::Left ? 0.25f : 0.75f;
    return {f * static_cast<float>(screen.width), 0.5f * static_cast<float>(screen.height)};
}

Vec2 PointerMapper::FingerPixel(Vec2 n) const {
    return {n.x * static_cast<float>(screen_.width), n.y * static_cast<float>(screen_.height)};
}

void PointerMapper::Press(Source s, Vec2 position) {
    held_[s] = true;
    position_[s] = position;
    pressOrder_[s] = nextOrder_++;
}

void PointerMapper::Release(Source s, Vec2 position) {
    if (!held_[s]) return;
    held_[s] = false;
    position_[s] = position;
    // The release happens where that source let go, so a click lands on the widget under it.
    lastPosition_ = position;
}

void PointerMapper::MouseButton(bool down, Vec2 pixel) {
    if (down) {
        Press(kMouse, pixel);
    } else {
        Release(kMouse, pixel);
    }
}

void PointerMapper::MouseMove(Vec2 pixel) {
    position_[kMouse] = pixel;
    if (!Current().held) lastPosition_ = pixel;
}

void PointerMapper::FingerDown(long long id, Vec2 n) {
    if (held_[kFinger]) return;
    fingerId_ = id;
    Press(kFinger, FingerPixel(n));
}

void PointerMapper::FingerMove(long long id, Vec2 n) {
    if (held_[kFinger] && id == fingerId_) position_[kFinger] = FingerPixel(n);
}

void PointerMapper::FingerUp(long long id, Vec2 n) {
    if (held_[kFinger] && id == fingerId_) Release(kFinger, FingerPixel(n));
}

void PointerMapper::SteerKey(Side side, bool held) {
    Source s = side == Side::Left ? kLeftKey : kRightKey;
    Vec2 at = KeyPosition(side, screen_);
    if (held && !held_[s]) {
        Press(s, at);
    } else if (!held) {
        Release(s, at);
    }
}

void PointerMapper::SteerPad(std::optional<Side> side) {
    for (Side s : {Side::Left, Side::Right}) {
        const Source source = s == Side::Left ? kPadLeft : kPadRight;
        const Vec2 at = KeyPosition(s, screen_);
        if (side == s && !held_[source]) {
            Press(source, at);
        } else if (side != s && held_[source]) {
            Release(source, at);
        }
    }
}

void PointerMapper::ReleaseAll() {
    for (int s = 0; s < kSourceCount; ++s)
        Release(static_cast<Source>(s), position_[s]);
}

void PointerMapper::ReleaseAll(Input& input) {
    ReleaseAll();
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        input.SetKey(static_cast<Key>(k), false);
    WriteTo(input);
}

void PointerMapper::WriteTo(Input& input) const {
    const State s = Current();
    input.SetPointer(s.held, s.position, s.fromKeys);
}

PointerMapper::State PointerMapper::Current() const {
    // The source pressed last wins while several are held (a key pressed during a drag).
    int best = -1;
    for (int s = 0; s < kSourceCount; ++s) {
        if (held_[s] && (best < 0 || pressOrder_[s] > pressOrder_[best])) best = s;
    }
    if (best < 0) return {false, lastPosition_};
    Vec2 p = position_[best];
    // Keys follow the window size, which can change while they are held.
    if (best == kLeftKey || best == kPadLeft) p = KeyPosition(Side::Left, screen_);
    if (best == kRightKey || best == kPadRight) p = KeyPosition(Side::Right, screen_);
    return {true, p, best >= kLeftKey};
}

}  // namespace korvex
