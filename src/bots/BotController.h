#pragma once

#include <string>
#include <vector>

#include "core/math/AngleLimit.h"
#include "core/math/Vec3.h"
#include "core/physics/BoxCollider.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/scene/Template.h"
#include "core/ui/Widgets.h"
#include "driving/CarMotion.h"
#include "driving/CarRules.h"

namespace korvex {

// A computer-driven car of an online match. It chases random points of the arena, swerves from
// the obstacles its sensor (the trigger box of its own object) meets, grows faster, burns fuel,
// scores for the ranking, and on death explodes and drives on at once from another spawn point.
// It has no tick of its own: the match manager calls UpdateME. Its body (BotBody, the first
// child) settles what it touches.
class BotController : public Behaviour {
public:
    Vec3 targetPosition;
    float chaseAngle = 30;
    // Set by the bot template.
    Handle<SceneObject> carBody;
    Handle<SceneObject> chassis;
    std::vector<Handle<SceneObject>> wheels;
    Handle<SceneObject> bodyColourPart;
    Template carExplode;
    Handle<Label3D> txt_BotName;
    Handle<BoxCollider> botBodyCollider;

    float speed = 20;
    Vec3 spawnPosition;
    int randomColorIndex = 0;
    int botScore = 0;
    int botRank = 0;
    bool hasSetRank = false;
    int kills = 0;
    float timeInGame = 0;
    int totalGasCollected = 0;
    int totalFuel = 0;

    // The first switch-on: the name and the range of the starting survival time.
    void OnCreate() override;
    // The obstacle sensor.
    void OnTriggerContact(BoxCollider& other) override;
    void OnTriggerEnd(BoxCollider& other) override;

    void StartGame();
    void UpdateME();
    void BotDead();
    void ResetBot();
    void StopGame();
    Routine IncreaseSpeedOverTime();
    Routine EnableBotData();

    // Working state, read by tests and tools.
    bool IsTriggeredState() const { return isTriggeredState; }
    int CurrentRotationDirection() const { return currentRotaionDirection; }
    int ChangeTargetTimer() const { return changeTargetTimer; }
    float RandomTimeRange() const { return randomTimeRange; }
    int BotCell() const { return botCell; }

private:
    void PlayerMovement();
    float ChaseAngle(const Vec3& forward, const Vec3& targetDirection, const Vec3& up) const;
    void Rotate(float rotateDirection);
    void ChooseTarget();
    void PaintBot();
    // The body takes part in contacts only inside the player's window of cells.
    void SwitchBodyCollider();

    const float rotateSpeed = 150;
    const float driftAngle = 50;
    const float leanAngle = 5;
    int changeTargetTimer = 0;
    float currentTargetTime = 0;
    float randomTimeRange = 0;
    float fuelDecreaseTimer = 0;
    float relativePosition = 0;
    bool isTriggeredState = false;
    int currentRotaionDirection = 0;
    const double waitTimeBeforeSpeedIncrease = CarRules::kBot.speedStepPeriod;
    const std::string obstacleTag = CarRules::kObstacleTag;
    int botCell = 0;
    int xPosition = 0;
    int zPosition = 0;
    const double timeBeforeRespawn = 1;
    RoutineHandle speedIncrease_;
    AngleLimit chaseLimit_{30};
    CarMotion::RigMemo rigMemo_;
};

}  // namespace korvex
