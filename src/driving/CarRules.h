#pragma once

#include <string>

namespace korvex {

// The rules every car shares, whoever drives it: the solo car, the online car, the bots and the
// tutorial car. The driving model itself is CarMotion; this is what happens around it (speed
// growth, fuel ticks, pickups, score, running dry). A car class keeps its own fields and calls
// these with its own Variant, so that the differences between the cars stand in one table.
namespace CarRules {

inline const std::string kFuelTag = "Fuel";
inline const std::string kSpeedIncreaseTag = "SpeedIncrease";
inline const std::string kSpeedDecreaseTag = "SpeedDecrease";
inline const std::string kObstacleTag = "Obstacles";
// The cars themselves: a human player's car and a bot (a bot's body is told by its layer).
inline const std::string kPlayerTag = "Player";
inline const std::string kBotTag = "Bot";

// What a contact means to a car, by the other object's tag, compared in this order. The online
// car and the bots go on to tell other cars apart when it is Other.
enum class Touch { Fuel, SpeedIncrease, SpeedDecrease, Obstacle, Other };
Touch TouchOf(const std::string& tag);

// When a car's fuel ends its run, checked after each frame's fuel tick.
enum class FuelEnd {
    AtZero,    // fuel <= 0
    BelowOne,  // fuel < 1: the online car dies with less than a unit left
    Never,     // the tutorial car never runs dry
};

// Where a car class departs from the shared rules.
struct Variant {
    float startingFuel;     // the car's totalFuel when created (bots draw theirs)
    int fuelPerCanister;    // fuel a canister gives
    bool fuelCapped;        // a canister fills up to the car's tank only
    float speedStepPeriod;  // seconds per +1 of speed
    FuelEnd fuelEnd;
};
inline constexpr Variant kSoloCar{15, 5, true, 2, FuelEnd::AtZero};
inline constexpr Variant kOnlineCar{15, 3, true, 2, FuelEnd::BelowOne};
inline constexpr Variant kTutorialCar{50, 5, false, 5, FuelEnd::Never};
inline constexpr Variant kBot{0, 5, false, 3, FuelEnd::AtZero};

// A full tank: the match cars' maxFuel and the tutorial car's gauge.
inline constexpr float kFullTank = 400;
// Every car that burns fuel burns a unit a second.
inline constexpr float kFuelTickPeriod = 1;

// The game's periodic timers: `timer` gathers frame time and, once it reaches `period`, restarts
// from 0 (the overshoot is dropped) and this returns true.
bool TimerFires(float& timer, float dt, float period);

// A speed-up adds 3; a speed-down takes 3 away only while that leaves more than 10.
float SpeedUp(float speed);
float SpeedDown(float speed);

// Fuel after a canister; a capped car stops at `tank`.
float FuelAfterCanister(float fuel, const Variant& variant, float tank);
bool OutOfFuel(float fuel, const Variant& variant);

// Whole seconds survived plus 5 per canister; the online car and the bots add their kills.
int TimeAndCanisterScore(float seconds, int canisters);

}  // namespace CarRules
}  // namespace korvex
