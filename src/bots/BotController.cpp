/*
 * Runs a bot through a match: StartGame draws its figures, UpdateME advances it once per call, and
 * StopGame ends the speed growth and parks it. Within an update the bot moves, burns fuel, perhaps
 * picks a new target, and then works out its cell, which decides whether its body box is on. The
 * sensor callbacks set a swerve state that overrides the chase for as long as it lasts. A death,
 * whether from an empty tank or from BotBody, moves the bot and redraws its figures without
 * interrupting the match or the growth routine.
 */
#include "bots/BotController.h"

#include <algorithm>
#include <cstdlib>

#include "arena/ArenaGeometry.h"
#include "arena/GridManager.h"
#include "core/render/Renderer.h"
#include "core/scene/Scene.h"
#include "driving/CarMotion.h"
#include "match/GameManager.h"
#include "profile/CarPaint.h"
#include "profile/DataManager.h"

namespace korvex {

namespace {

// The draws of a bot's figures; integer draws leave out their upper bound.
constexpr float kShortestTimeRange = 1;
constexpr float kLongestTimeRange = 10000;
constexpr int kMostCanistersBound = 199;
constexpr int kSlowest = 10;
constexpr int kFastestBound = 49;
constexpr int kLeastFuel = 5;
constexpr int kMostFuelBound = 99;
constexpr int kShortestTargetTime = 5;
constexpr int kLongestTargetTimeBound = 9;
// Colours 0..44 and vinyls 0..9 (45..54): the last vinyl must come out too.
constexpr int kBotVinyls = 10;
constexpr int kPaintIndices = CarPaint::kFirstVinyl + kBotVinyls;

// Targets lie on this rectangle, at the cars' height.
constexpr float kTargetLowX = 90;
constexpr float kTargetHighX = 1050;
constexpr float kTargetLowZ = 50;
constexpr float kTargetHighZ = 1200;
constexpr float kTargetHeight = 0.6f;

constexpr int kScorePerKill = 10;

// The player's window: the cell of the player's car and the eight around it.
bool InWindow(int cell, int playerCell, int cellsPerRow) {
    // Indices differ by 1 along a row and by 15 between rows. Around player cell 112, cell 126
    // differs by 14 and is the upper left neighbour, while 114 differs by 2 and is outside.
    const int d = std::abs(cell - playerCell);
    return d == 0 || d == 1 || d == cellsPerRow - 1 || d == cellsPerRow || d == cellsPerRow + 1;
}

}  // namespace

void BotController::OnCreate() {
    Random& rng = GetScene().Rng();
    const DataManager* dm = DataManager::Instance;
    if (dm != nullptr && !dm->botNames.empty()) {
        const int n = rng.Range(0, static_cast<int>(dm->botNames.size()));
        if (Label3D* label = txt_BotName.Get())
            label->text = dm->botNames[static_cast<std::size_t>(n)];
    }
    // Drawn once and kept: it caps the starting survival time in StartGame and again after each
    // death, so it must be set before either runs.
    randomTimeRange = rng.Range(kShortestTimeRange, kLongestTimeRange);
}

void BotController::StartGame() {
    Random& rng = GetScene().Rng();
    totalGasCollected = rng.Range(0, kMostCanistersBound);
    speed = static_cast<float>(rng.Range(kSlowest, kFastestBound));
    timeInGame = rng.Range(0.0f, randomTimeRange);
    totalFuel = rng.Range(kLeastFuel, kMostFuelBound);
    // The handle is what StopGame uses to end the endless routine. Another StartGame overwrites
    // it, so StopGame has to come in between.
    speedIncrease_ = StartRoutine(IncreaseSpeedOverTime());
    isTriggeredState = false;
    // Gives 5 to 8, drawn once per start; the bot keeps this interval between targets across
    // deaths.
    changeTargetTimer = rng.Range(kShortestTargetTime, kLongestTargetTimeBound);
    randomColorIndex = rng.Range(0, kPaintIndices);
    PaintBot();
    ChooseTarget();
}

void BotController::PaintBot() {
    // The full index is saved because Apply needs it after the field is reduced. A draw of 47 is
    // painted as 47 but kept as 2, since vinyls begin at 45.
    const int paintIndex = randomColorIndex;
    // A vinyl is kept as its own index.
    if (randomColorIndex >= CarPaint::kFirstVinyl) randomColorIndex -= CarPaint::kFirstVinyl;
    SceneObject* part = bodyColourPart.Get();
    Renderer* renderer = part != nullptr ? part->GetComponent<Renderer>() : nullptr;
    if (renderer == nullptr) return;
    if (Material* m = CarPaint::PaintMaterial(*renderer)) CarPaint::Apply(*m, paintIndex);
}

void BotController::ChooseTarget() {
    Random& rng = GetScene().Rng();
    const float x = rng.Range(kTargetLowX, kTargetHighX);
    const float z = rng.Range(kTargetLowZ, kTargetHighZ);
    targetPosition = {x, kTargetHeight, z};
}

void BotController::UpdateME() {
    const float dt = GetTime().deltaTime;
    timeInGame += dt;
    // Kills are not cleared by a death, so their ten points each carry over, while the time and
    // canister parts start from newly drawn values.
    botScore =
        CarRules::TimeAndCanisterScore(timeInGame, totalGasCollected) + kScorePerKill * kills;
    PlayerMovement();
    if (CarRules::TimerFires(fuelDecreaseTimer, dt, CarRules::kFuelTickPeriod)) {
        totalFuel -= 1;
        if (CarRules::OutOfFuel(static_cast<float>(totalFuel), CarRules::kBot)) BotDead();
    }
    if (CarRules::TimerFires(currentTargetTime, dt, static_cast<float>(changeTargetTimer)))
        ChooseTarget();
    // Read after the move and the fuel check, because BotDead may just have put the bot on another
    // spawn point and the cell must match where it is now.
    const Vec3 p = Xform().Position();
    xPosition = static_cast<int>(p.x / ArenaGeometry::kCellSize);
    zPosition = static_cast<int>(p.z / ArenaGeometry::kCellSize);
    botCell = xPosition + ArenaGeometry::kCellsPerRow * zPosition;
    SwitchBodyCollider();
}

void BotController::SwitchBodyCollider() {
    const GridManager* grid = GridManager::Instance;
    BoxCollider* body = botBodyCollider.Get();
    if (grid == nullptr || body == nullptr) return;
    const bool near = InWindow(botCell, grid->currentPlayerCell, ArenaGeometry::kCellsPerRow);
    // Touches the collider just when the state changes, not on every update.
    if (body->IsEnabled() != near) body->SetEnabled(near);
}

// Moves along the present heading first and turns afterwards. During a swerve the target is
// ignored; otherwise the bot steers when the target lies more than chaseAngle off its nose and
// drives straight within that limit.
void BotController::PlayerMovement() {
    CarMotion::MoveForward(Xform(), speed, GetTime().deltaTime);
    float direction = 0;
    if (isTriggeredState) {
        direction = static_cast<float>(currentRotaionDirection);
    } else {
        const Vec3 forward = Xform().Forward();
        const Vec3 toTarget = targetPosition - Xform().Position();
        // chaseAngle is public and can change at any time, so the stored limit is rebuilt when the
        // two differ.
        if (!(chaseLimit_.Degrees() == chaseAngle)) chaseLimit_ = AngleLimit(chaseAngle);
        if (chaseLimit_.ExceededBy(forward, toTarget))
            direction = ChaseAngle(forward, toTarget, Vec3::Up());
    }
    Rotate(direction);
}

// Gives the side to turn to, not an angle: 1 for right, -1 for left. Facing (0, 0, 1), the right
// is (1, 0, 0), so a target direction of (10, 0, 5) gives 10 and the answer 1. A target exactly
// ahead or behind gives 0.
float BotController::ChaseAngle(const Vec3& forward, const Vec3& targetDirection,
                                const Vec3& up) const {
    // cross(up, forward) points to the right of a level car.
    const float side = Vec3::Dot(Vec3::Cross(up, forward), targetDirection);
    if (side > 0) return 1;
    if (side < 0) return -1;
    return 0;
}

void BotController::Rotate(float rotateDirection) {
    CarMotion::Rig rig{carBody.Get(), chassis.Get(), &wheels, &rigMemo_};
    CarMotion::Rotate(Xform(), rig, {speed, rotateSpeed, driftAngle, leanAngle}, CarMotion::kBot,
                      rotateDirection, GetTime().deltaTime);
}

void BotController::OnTriggerContact(BoxCollider& other) {
    const SceneObject& o = other.Object();
    if (o.tag != obstacleTag) return;
    isTriggeredState = true;
    // Local x tells the side whatever way the bot faces: an obstacle at -2 is on the left and
    // gives 1, a turn to the right.
    relativePosition = Xform().InverseTransformPoint(o.Xform().Position()).x;
    // Away from the obstacle; one dead ahead is passed on the left.
    currentRotaionDirection = relativePosition < 0 ? 1 : -1;
}

void BotController::OnTriggerEnd(BoxCollider& other) {
    // The first obstacle to leave ends the swerve, even with another still in the sensor.
    if (other.Object().tag == obstacleTag) isTriggeredState = false;
}

// Has no end of its own and keeps running through deaths, so after a respawn the growth goes on
// from the newly drawn speed.
Routine BotController::IncreaseSpeedOverTime() {
    for (;;) {
        co_await Wait(waitTimeBeforeSpeedIncrease);
        speed += 1;
    }
}

// The explosion comes first because it needs the place of death, which the jump then overwrites.
// With no spawn points the bot stays where it is but is still reset.
void BotController::BotDead() {
    if (carExplode) GetScene().Instantiate(carExplode, Xform().Position(), Quat::Identity());
    if (const GameManager* gm = GameManager::Instance) {
        // Limited by the list's real length as well, so the drawn index stays inside it.
        const int points =
            std::min(GameManager::kBotSpawnPoints, static_cast<int>(gm->spawnPositions.size()));
        if (points > 0) {
            const int n = GetScene().Rng().Range(0, points);
            Xform().SetPosition(gm->spawnPositions[static_cast<std::size_t>(n)]);
        }
    }
    ResetBot();
}

void BotController::ResetBot() {
    // A switched-off bot, still driven through the game-over sequence, can start no routine.
    if (Object().ActiveInHierarchy()) StartRoutine(EnableBotData());
    botScore = 0;
    Random& rng = GetScene().Rng();
    totalGasCollected = rng.Range(0, kMostCanistersBound);
    timeInGame = rng.Range(0.0f, randomTimeRange);
    totalFuel = rng.Range(kLeastFuel, kMostFuelBound);
    isTriggeredState = false;
    ChooseTarget();
}

// Speed alone waits for the delay; until then the bot drives on at its old one, with the other
// figures already redrawn.
Routine BotController::EnableBotData() {
    co_await Wait(timeBeforeRespawn);
    speed = static_cast<float>(GetScene().Rng().Range(kSlowest, kFastestBound));
}

// Returns the bot to its own spawnPosition, not to a random point as a death does.
void BotController::StopGame() {
    StopRoutine(speedIncrease_);
    speedIncrease_ = {};
    Xform().SetPosition(spawnPosition);
}

}  // namespace korvex
