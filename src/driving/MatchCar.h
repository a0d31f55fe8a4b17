#pragma once

#include <array>

#include "core/physics/BoxCollider.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/ui/ListenerToken.h"
#include "core/ui/Widgets.h"
#include "driving/PlayerCar.h"

namespace korvex {

// A player's car in a match, solo or online: on top of PlayerCar it burns a unit of fuel a second
// and dies when the variant says the fuel is gone, scores, plays the pickup effects from the
// scene's pools, is spawn-protected for about 2 s, leads the follow camera by its speed and
// switches between the near and far camera views. The car class gives the heads-up refresh and
// the end of its run (EndRun); the online car adds its kills, rank and network through the
// virtual steps.
class MatchCar : public PlayerCar {
public:
    // Set by the car template: the car's trigger box, switched off until spawn protection ends.
    Handle<BoxCollider> playerCollider;

    int playerScore = 0;
    int totalGasCollected = 0;
    float updateUITimer = 0;
    Handle<SceneObject> cameraNearView;
    Handle<SceneObject> cameraFarView;
    bool isCameratopView = false;
    Handle<Button> btn_CameraToggle;
    float surviveTime = 0;
    int currentFuel = 0;
    std::array<Handle<SceneObject>, 10> fuelExploders;
    int currentSpeedUp = 0;
    std::array<Handle<SceneObject>, 5> speedUps;
    int currentSpeedDown = 0;
    std::array<Handle<SceneObject>, 5> speedDowns;
    float cameraOffset = 0;
    float maxFuel = CarRules::kFullTank;

    // SetPlayerData, then the spawn protection.
    void OnFirstFrame() override;
    void OnDestroy() override;
    // Score, driving, speed growth, the fuel tick and running dry, in this order.
    void Tick() override;
    // The follow camera, leading the car by speed / 8.
    void LateTick() override;
    // Nothing once the run has ended.
    void OnTriggerContact(BoxCollider& other) override;

    // Finds the camera rig, its views, the heads-up display, the camera toggle and the effect
    // pools, and fills the heads-up display.
    virtual void SetPlayerData();
    Routine EnablePlayerCollider();
    virtual void UpdatePlayerUI() = 0;
    // Ends the run once, however many causes come in one frame.
    void PlayerDead() final;
    void ToggleCamera();

    bool IsDead() const { return isDead_; }

protected:
    explicit MatchCar(const CarRules::Variant& rules) : PlayerCar(rules) {}

    // The run's score each frame.
    virtual int CurrentScore() const;
    // What the end of the run does: the explosion, the match manager, the car itself.
    virtual void EndRun() = 0;
    // The last step of spawn protection: the car shows and its trigger box goes on.
    virtual void OnSpawnProtectionOver();

    void OnFuelPickup(SceneObject& canister) override;
    void OnSpeedPickup(SceneObject& pickup, bool faster) override;
    float FuelTank() const override { return maxFuel; }

private:
    ListenerToken cameraToggleListener_;
    bool isDead_ = false;
};

}  // namespace korvex
