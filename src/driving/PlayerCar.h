#pragma once

#include <string>
#include <vector>

#include "core/math/Vec3.h"
#include "core/physics/BoxCollider.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/scene/Template.h"
#include "core/ui/Widgets.h"
#include "driving/CarRules.h"

namespace korvex {

// A car the player steers with the halves of the screen: the solo car, the online car and the
// tutorial car. It holds what the three share: the rig and the driving model, the speed growth,
// what fuel and speed pickups do to it, the heads-up texts and the follow camera. A car class
// gives its CarRules::Variant and adds its own rules through the virtual steps below.
class PlayerCar : public Behaviour {
public:
    // Set by the car template.
    Handle<SceneObject> carBase;
    Handle<SceneObject> chassis;
    std::vector<Handle<SceneObject>> wheels;
    Template carExplode;

    float speed = 15;
    const float rotateSpeed = 150;
    const float driftAngle = 50;
    const float leanAngle = 5;
    float totalFuel;
    float increaseSpeedTimer = 0;
    Handle<SceneObject> cameraHolder;
    Vec3 m_MoveVelocity;
    float m_DampTime = 0.2f;
    Handle<Text> txt_PlayerSpeed;
    Handle<Text> txt_PlayerScore;
    Handle<Text> txt_PlayerRank;
    Handle<Text> txt_PlayerFuel;
    Handle<Image> img_PlayerFuelFill;
    const std::string str_Speed = "Speed : ";
    const std::string str_Score = "Score : ";
    const std::string str_Rank = "Rank : ";
    const std::string str_Percentage = "%";
    const int f1 = 1;  // decimals of the speed text
    const std::string fuelTag = CarRules::kFuelTag;
    const std::string speedIncreaseTag = CarRules::kSpeedIncreaseTag;
    const std::string speedDecreaseTag = CarRules::kSpeedDecreaseTag;
    const std::string obstacleTag = CarRules::kObstacleTag;

    // Fuel and speed pickups change the car by the shared rules, then the car class adds its
    // part (OnFuelPickup, OnSpeedPickup); an obstacle is PlayerDead; other objects go to
    // OnOtherContact.
    void OnTriggerContact(BoxCollider& other) override;

    // One frame of driving: forward at `speed`, steered by the touch halves.
    void PlayerMovement();
    void Rotate(float rotateDirection);
    virtual void PlayerDead() = 0;

    const CarRules::Variant& Rules() const { return rules_; }

protected:
    explicit PlayerCar(const CarRules::Variant& rules);

    virtual void OnFuelPickup(SceneObject& /*canister*/) {}
    virtual void OnSpeedPickup(SceneObject& /*pickup*/, bool /*faster*/) {}
    virtual void OnOtherContact(BoxCollider& /*other*/) {}
    // Where a capped car's canisters stop.
    virtual float FuelTank() const { return CarRules::kFullTank; }

    // The speed growth of one frame: +1 every variant period.
    void IncreaseSpeedOverTime(float dt);
    // Takes "CameraOrbit" as the camera rig and puts it at the car.
    void TakeCameraRig();
    // Moves the camera rig toward `target` by the critically damped smoothing and turns it to
    // look at the car.
    void FollowWithCamera(const Vec3& target);
    // Binds the heads-up widgets by their names, among the shown objects.
    void FindHud();
    void ShowSpeed();
    void ShowScore(int score);
    // The fuel text shows `percentage` (each car computes it its own way); the gauge runs from
    // 0.1 (empty) to 0.9 (a full `tank`).
    void ShowFuel(float percentage, float tank);

private:
    const CarRules::Variant& rules_;
};

}  // namespace korvex
