#pragma once

#include "driving/MatchCar.h"

namespace korvex {

// The player's car in a solo match: drives itself, grows faster, burns fuel, scores, reacts to
// pickups and obstacles, keeps the heads-up display and steers the follow camera (all of it
// shared with the other match cars, MatchCar and PlayerCar). Its own are the solo variant (5
// fuel a canister, dead at 0), the heads-up refresh and the end of the run: the explosion, the
// match manager's game-over, and the car removes itself.
class SinglePlayerController : public MatchCar {
public:
    SinglePlayerController() : MatchCar(CarRules::kSoloCar) {}

    void UpdatePlayerUI() override;

protected:
    void EndRun() override;
};

}  // namespace korvex
