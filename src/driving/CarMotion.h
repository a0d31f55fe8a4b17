#pragma once

#include <limits>
#include <vector>

#include "core/math/Quat.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"

namespace korvex {

class Input;
struct Screen;
class Transform;

// The one driving model of every car: straight ahead at `speed`, yaw at a fixed rate while
// steering, and the purely visual drift, lean and wheel spin of the rig's child objects.
namespace CarMotion {

// Where a car class's Rotate departs from the player cars'.
struct Variant {
    float steeringDriftRate = 2;    // drift fraction per second while steering (5 on bots)
    bool frontWheelsSteer = false;  // wheels 0 and 1 show the steering yaw (bots)
};
inline constexpr Variant kPlayerCar{2.0f, false};
inline constexpr Variant kBot{5.0f, true};

struct Tuning {
    float speed;
    float rotateSpeed;
    float driftAngle;
    float leanAngle;
};

// What Rotate last gave a car's parts. A car that keeps one spares the reading back of the
// angles from the rotations each frame; a part turned by anything else since is read back.
struct RigMemo {
    struct Angle {
        Quat written{0, 0, 0, 0};  // no part ever holds it: nothing written yet
        float degrees = 0;
    };
    Angle drift;  // the body's yaw
    Angle lean;   // the chassis's roll
    Angle steer;  // the steering front wheels' yaw, their rotation with the spin
    Quat steerYaw;
    float spinDegrees = std::numeric_limits<float>::quiet_NaN();
    Quat spin;
};

// The car's visible parts; `chassis` may be null and `wheels` empty.
struct Rig {
    SceneObject* body = nullptr;  // carBase (carBody on bots): carries the drift yaw
    SceneObject* chassis = nullptr;
    const std::vector<Handle<SceneObject>>* wheels = nullptr;
    RigMemo* memo = nullptr;  // the car's own, or none
};

// Moves the car along its own forward axis by speed * dt.
void MoveForward(Transform& car, float speed, float dt);
// -1, 0 or +1 from the primary pointer: right of the middle column steers right, the middle
// column and everything left of it steers left, nothing held goes straight.
float SteeringFromPointer(const Input& input, const Screen& screen);
// One frame of yaw, drift, lean and wheel spin for direction -1, 0 or +1.
void Rotate(Transform& car, const Rig& rig, const Tuning& tuning, const Variant& variant,
            float direction, float dt);

}  // namespace CarMotion
}  // namespace korvex
