#pragma once

#include "core/scene/Behaviour.h"

namespace korvex {

// A pooled pickup effect: switches its object off once it has been on for a second.
class FuelExplode : public Behaviour {
public:
    void Tick() override;

private:
    float explodeTimer = 0;
};

}  // namespace korvex
