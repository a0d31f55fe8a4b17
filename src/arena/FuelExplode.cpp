/*
 * Adds up frame time while the object ticks and clears the sum before switching it off, so the
 * next use gets a full second again.
 */
#include "arena/FuelExplode.h"

#include "core/scene/SceneObject.h"
#include "core/time/Time.h"

namespace korvex {

void FuelExplode::Tick() {
    explodeTimer += GetTime().deltaTime;
    if (explodeTimer >= 1) {
        explodeTimer = 0;
        Object().SetActive(false);
    }
}

}  // namespace korvex
