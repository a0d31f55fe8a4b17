#pragma once

#include "core/math/Vec3.h"
#include "core/scene/Behaviour.h"

namespace korvex {

// A pickup of the tutorial: a plain prop that spins in place and, when a car body touches it,
// jumps somewhere else on the arena. What the touch does to the car is the car's business.
class TutorialObjects : public Behaviour {
public:
    void OnFirstFrame() override;
    void Tick() override;
    void OnTriggerContact(BoxCollider& other) override;

    const Vec3& RandomAxis() const { return randomAxis; }

private:
    Vec3 randomAxis;
};

}  // namespace korvex
