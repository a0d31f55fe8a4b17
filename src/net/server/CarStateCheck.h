#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/math/Vec3.h"
#include "net/protocol/ItemBlock.h"

namespace korvex::net {

// What the server knows of the game's cars, so that a player cannot win by claim: each game
// judges a meeting by the speed it is sent and follows the position it is sent, so a state no
// car can have is refused (docs/protocol.md, "What the game says").
//
// The bounds come from the car rules with a wide margin: a car starts at 15, gains 1 every
// 2 s and 3 for each speed-up it takes. Assuming a speed-up every 2 s (a car driving for them
// gets one every 10 s or more) and doubling the sum, after t seconds in the room no car is
// faster than 2 * (15 + t / 2 + 3 * (1 + t / 2)) = 36 + 4t. A car moves at most that far a
// second; a stream may pause (a lost datagram, a stalled frame) for as long as the server's
// timeout and then catch up, so the distance allowed is gathered for up to kLongestPauseS.
class CarStateCheck {
public:
    // The car rules the bounds are made of (the game's CarRules and its cars' start speed).
    static constexpr double kStartSpeed = 15;
    static constexpr double kSpeedStepPeriodS = 2;
    static constexpr double kSpeedUpStep = 3;
    static constexpr double kLongestPauseS = 6;
    // The arena's grid on x and z and the height a car may stand at, the cells' size.
    static constexpr float kGridExtent = 75.0f * 15;
    static constexpr float kHighest = 75.0f;

    // The game's cars are made from templates "0" to "45", their car index.
    static bool IsCarTemplate(std::string_view templateName);
    // Fastest a car can be after this long in the room.
    static double TopSpeed(double secondsInRoom);
    static bool OnArena(const Vec3& position);

    // The car's check from where it was made.
    CarStateCheck(const Vec3& spawn, double secondsInRoom);
    // Empty when a car can be in this state now, else why not. A state of another shape than
    // the car's eleven items is not the car's stream, which every game ignores: it passes.
    std::string Check(ItemBlock items, double secondsInRoom);

private:
    Vec3 last_;
    double lastS_;
    double reach_;  // distance the car may still cover now
};

}  // namespace korvex::net
