#pragma once

#include "core/math/Vec3.h"
#include "driving/PlayerCar.h"

namespace korvex {

// The tutorial's car: the solo car's driving, speed growth and pickups without its fuel burn,
// score or end. An obstacle only puts it back at its start. The tutorial enables it for each
// drive and disables it between them.
class TutorialController : public PlayerCar {
public:
    TutorialController() : PlayerCar(CarRules::kTutorialCar) {}

    // Written by the tutorial when it creates the car.
    Vec3 originalPos;

    // SetPlayerData: the first frame the car is enabled in.
    void OnFirstFrame() override;
    // Driving and speed growth; the speed text is not refreshed by the growth.
    void Tick() override;
    // The camera rig follows the car itself, with no lead.
    void LateTick() override;

    // Back at the start with no rotation; speed, fuel and timers stay.
    void ResetPosition();
    // Fuel back to 50 and the heads-up texts bound and filled.
    void SetUI();
    // An explosion where it crashed, then back at the start; it drives on at once.
    void PlayerDead() override;

protected:
    void OnFuelPickup(SceneObject& canister) override;
    void OnSpeedPickup(SceneObject& pickup, bool faster) override;

private:
    void SetPlayerData();
    void ShowTutorialFuel();
};

}  // namespace korvex
