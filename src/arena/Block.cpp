/*
 * Sets the block up once on its first frame, fixing two path ends on either side of its scene
 * position. The slide is then worked out from the clock and those ends, with no step carried over
 * between frames, so it can be interrupted and picked up again without drift.
 */
#include "arena/Block.h"

#include "core/math/Mathf.h"
#include "core/scene/Scene.h"

namespace korvex {

void Block::OnFirstFrame() {
    SetBlocksinSolo();
    originalPosition = Xform().Position();
    Random& rng = GetScene().Rng();
    const auto d = static_cast<float>(rng.Range(kMinHalfPath, kMaxHalfPath + 1));
    const int axis = rng.Range(0, 2);
    // The upper bound is left out, so the speed is 1 or 2, counted in path crossings a second, not
    // in distance.
    speed = static_cast<float>(rng.Range(1, 3));
    const int direction = rng.Range(0, 2);
    const Vec3 offset = axis == 0 ? Vec3{d, 0, 0} : Vec3{0, 0, d};
    startPos = direction == 0 ? originalPosition + offset : originalPosition - offset;
    endPos = direction == 0 ? originalPosition - offset : originalPosition + offset;
}

void Block::SetBlocksinSolo() {
    Random& rng = GetScene().Rng();
    const auto a = static_cast<float>(rng.Range(kMinSide, kMaxSide + 1));
    const auto b = static_cast<float>(rng.Range(kMinSide, kMaxSide + 1));
    const auto c = static_cast<float>(rng.Range(kMinSide, kMaxSide + 1));
    Xform().SetLocalScale({a, b, c});
    const auto i = static_cast<float>(rng.Range(0, 90));
    const auto j = static_cast<float>(rng.Range(0, 90));
    const auto k = static_cast<float>(rng.Range(0, 90));
    // Quaternion components, not angles: a half turn about (i, j, k); all zero is no rotation.
    Xform().SetLocalRotation(Quat{i, j, k, 0});
}

void Block::SinglePlayerMovement() {
    const float t = GetTime().TimeSinceStart();
    // Runs 0 to 1 and back. With speed 2 at 0.75 s the input is 1.5, which folds to 0.5: the block
    // is mid-path on its way back to startPos.
    const float f = Mathf::PingPong(t * speed, 1);
    Xform().SetPosition(startPos + (endPos - startPos) * f);
}

void Block::MultiplayerPosition() {
    Xform().SetPosition(originalPosition);
}

}  // namespace korvex
