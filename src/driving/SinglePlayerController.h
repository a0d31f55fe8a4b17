#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/math/Vec3.h"
#include "core/physics/BoxCollider.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/scene/Template.h"
#include "core/ui/Widgets.h"

namespace korvex {

// The player's car in a solo match: drives itself, grows faster, burns fuel, scores, reacts to
// pickups and obstacles, keeps the heads-up display and steers the follow camera.
class SinglePlayerController : public Behaviour {
public:
    // Set by the car template.
    Handle<SceneObject> carBase;
    Handle<SceneObject> chassis;
    std::vector<Handle<SceneObject>> wheels;
    Template carExplode;
    Handle<BoxCollider> playerCollider;

    int playerScore = 0;
    float speed = 15;
    const float rotateSpeed = 150;
    const float driftAngle = 50;
    const float leanAngle = 5;
    int totalGasCollected = 0;
    float totalFuel = 15;
    float increaseSpeedTimer = 0;
    float updateUITimer = 0;
    Handle<SceneObject> cameraHolder;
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
    Vec3 m_MoveVelocity;
    float m_DampTime = 0.2f;
    float cameraOffset = 0;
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
    float maxFuel = 400;
    const std::string fuelTag = "Fuel";
    const std::string speedIncreaseTag = "SpeedIncrease";
    const std::string speedDecreaseTag = "SpeedDecrease";
    const std::string obstacleTag = "Obstacles";

    void OnFirstFrame() override;
    void Tick() override;
    void LateTick() override;
    void OnTriggerContact(BoxCollider& other) override;

    void SetPlayerData();
    Routine EnablePlayerCollider();
    void PlayerMovement();
    void Rotate(float rotateDirection);
    void UpdatePlayerUI();
    void PlayerDead();
    void ToggleCamera();

    bool IsDead() const { return isDead_; }

private:
    bool isDead_ = false;
};

}  // namespace korvex
