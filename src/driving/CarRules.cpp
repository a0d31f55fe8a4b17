/*
 * Stateless arithmetic on a car's numbers: the caller passes in its speed, fuel or tag and stores
 * what comes back, and only the timer writes into the caller's own variable.
 */
#include "driving/CarRules.h"

#include <algorithm>

namespace korvex::CarRules {

namespace {
constexpr float kSpeedPickupStep = 3;
constexpr float kSlowestAfterSpeedDown = 10;  // a speed-down must leave more than this
constexpr int kScorePerCanister = 5;
}  // namespace

Touch TouchOf(const std::string& tag) {
    if (tag == kFuelTag) return Touch::Fuel;
    if (tag == kSpeedIncreaseTag) return Touch::SpeedIncrease;
    if (tag == kSpeedDecreaseTag) return Touch::SpeedDecrease;
    if (tag == kObstacleTag) return Touch::Obstacle;
    return Touch::Other;
}

bool TimerFires(float& timer, float dt, float period) {
    // A dt spanning several periods still fires only once.
    timer += dt;
    if (timer < period) return false;
    timer = 0;
    return true;
}

float SpeedUp(float speed) {
    return speed + kSpeedPickupStep;
}

float SpeedDown(float speed) {
    // The limit is strict: 14 drops to 11, but 13 would reach 10 and so stays 13.
    return speed - kSpeedPickupStep > kSlowestAfterSpeedDown ? speed - kSpeedPickupStep : speed;
}

float FuelAfterCanister(float fuel, const Variant& variant, float tank) {
    const float filled = fuel + static_cast<float>(variant.fuelPerCanister);
    // 398 plus 5 in a tank of 400 gives 400 when capped, 403 otherwise.
    return variant.fuelCapped ? std::min(filled, tank) : filled;
}

bool OutOfFuel(float fuel, const Variant& variant) {
    switch (variant.fuelEnd) {
        case FuelEnd::AtZero:
            return fuel <= 0;
        case FuelEnd::BelowOne:
            return fuel < 1;
        case FuelEnd::Never:
            return false;
    }
    return false;
}

int TimeAndCanisterScore(float seconds, int canisters) {
    // The cast drops the fraction: 12.9 s and 3 canisters score 12 + 15 = 27.
    return static_cast<int>(seconds) + kScorePerCanister * canisters;
}

}  // namespace korvex::CarRules
