#pragma once

#include "core/math/Vec3.h"
#include "core/scene/Behaviour.h"

namespace korvex {

// Something lying on the arena for the cars to collect. It is never used up: it spins in place,
// and a car body touching it makes it jump to a new random place under the cell it lands in.
// What the touch does to the car is the car's business.
class Pickup : public Behaviour {
public:
    // Where pickups land: x and z from 100 to 1000, at this height.
    static constexpr float kMinPlace = 100;
    static constexpr float kMaxPlace = 1000;
    static constexpr float kHeight = 0.5f;

    void Tick() override;
    void OnTriggerContact(BoxCollider& other) override;

    // One frame of the spin, 90 degrees a second about `axis` through the object's own place;
    // the tutorial's props spin alike.
    static void Spin(Transform& t, const Vec3& axis, float dt);

    void ResetPositions();
    const Vec3& RandomAxis() const { return randomAxis; }

private:
    void Relocate();

    Vec3 randomAxis;
    bool jumpPending_ = false;
};

class FuelController : public Pickup {};
class SpeedControllers : public Pickup {};

}  // namespace korvex
