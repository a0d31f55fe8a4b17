#pragma once

#include "core/math/Vec3.h"
#include "core/scene/Behaviour.h"

namespace korvex {

// An obstacle block: random size and tilt once, then slides along x or z around its scene place
// while no online match runs. The match manager moves it; it has no tick of its own.
class Block : public Behaviour {
public:
    // The draws of the set-up: each side 5..9, the path's half-length 5..19.
    static constexpr int kMinSide = 5;
    static constexpr int kMaxSide = 9;
    static constexpr int kMinHalfPath = 5;
    static constexpr int kMaxHalfPath = 19;

    void OnFirstFrame() override;

    void SetBlocksinSolo();
    void SinglePlayerMovement();
    void MultiplayerPosition();

    const Vec3& OriginalPosition() const { return originalPosition; }
    const Vec3& StartPos() const { return startPos; }
    const Vec3& EndPos() const { return endPos; }
    float Speed() const { return speed; }

private:
    Vec3 originalPosition;
    Vec3 startPos;
    Vec3 endPos;
    float speed = 1;
};

}  // namespace korvex
