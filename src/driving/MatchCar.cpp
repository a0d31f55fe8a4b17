/*
 * Carries one car through its run: set-up looks up the camera views, widgets and effect pools and
 * keeps them as handles, then a routine blinks the body until the trigger box goes on. Each tick
 * turns frame time into score, movement, speed and fuel, while contacts change the same fields
 * through the pickup steps. The late tick places the camera from the resulting speed. Running dry
 * and hitting an obstacle both lead to PlayerDead, whose flag lets EndRun through once.
 */
#include "driving/MatchCar.h"

#include "core/scene/Scene.h"

namespace korvex {

namespace {
template <std::size_t N>
void FillPool(Scene& scene, const char* parentName, std::array<Handle<SceneObject>, N>& pool) {
    SceneObject* parent = scene.Find(parentName);
    for (std::size_t i = 0; i < N; ++i) {
        // Child i fills slot i; a missing parent or too few children leave empty handles, which
        // PlayPooled passes over.
        Transform* child = parent != nullptr ? parent->Xform().Child(static_cast<int>(i)) : nullptr;
        pool[i] = child != nullptr ? Handle<SceneObject>(child->Object()) : Handle<SceneObject>();
    }
}

// Moves the pool's next effect to `at`, switches it on and advances the turn.
template <std::size_t N>
SceneObject* PlayPooled(std::array<Handle<SceneObject>, N>& pool, int& next, const Vec3& at) {
    SceneObject* effect = pool[static_cast<std::size_t>(next)].Get();
    if (effect != nullptr) {
        // Placed before it is switched on, so it does not start at the spot of its last use.
        effect->Xform().SetPosition(at);
        effect->SetActive(true);
    }
    // The turn advances past an empty slot too, so one missing effect does not block the rest; in
    // a pool of 5, slot 4 is followed by 0.
    next = (next + 1) % static_cast<int>(N);
    return effect;
}

// The blinking of spawn protection: 20 switches of the body at 0.1 s, about 2 s in all.
constexpr float kBlinkStep = 0.1f;
constexpr float kProtectionTime = 2;
// The camera target leads the car by 5 * speed / 40.
constexpr float kCameraLeadDivisor = 40;
constexpr float kCameraLead = 5;
}  // namespace

void MatchCar::OnFirstFrame() {
    SetPlayerData();
    StartRoutine(EnablePlayerCollider());
}

void MatchCar::OnDestroy() {
    cameraToggleListener_.Remove();
}

void MatchCar::SetPlayerData() {
    Scene& scene = GetScene();
    TakeCameraRig();
    FindHud();
    SceneObject* toggle = scene.Find("CameraToggleButton");
    btn_CameraToggle = Handle<Button>(toggle != nullptr ? toggle->GetComponent<Button>() : nullptr);
    // The button outlives this car; the token takes the listener away with the car.
    if (Button* b = btn_CameraToggle.Get())
        cameraToggleListener_ = b->AddListener([this] { ToggleCamera(); });

    if (SceneObject* rig = cameraHolder.Get()) {
        Transform* nearView = rig->Xform().Child(0);
        Transform* farView = rig->Xform().Child(1);
        cameraNearView = Handle<SceneObject>(nearView != nullptr ? &nearView->Object() : nullptr);
        cameraFarView = Handle<SceneObject>(farView != nullptr ? &farView->Object() : nullptr);
        // Read from the scene, so that the first toggle leaves the view really shown. Without a
        // near view the flag is false.
        isCameratopView = cameraNearView && !cameraNearView->ActiveSelf();
    }

    ShowSpeed();
    ShowScore(playerScore);
    if (Text* t = txt_PlayerRank.Get()) t->text = str_Rank;
    ShowFuel(totalFuel / maxFuel * 100, maxFuel);

    speed = 15;

    FillPool(scene, "FuelExploder", fuelExploders);
    FillPool(scene, "SpeedIncreaseEffects", speedUps);
    FillPool(scene, "SpeedDecreaseEffects", speedDowns);
}

Routine MatchCar::EnablePlayerCollider() {
    float elapsed = 0;
    do {
        // Counts the step about to be waited, so the loop ends right after the wait that completes
        // the time, without another switch.
        elapsed += kBlinkStep;
        if (SceneObject* base = carBase.Get()) base->SetActive(!base->ActiveSelf());
        co_await Wait(kBlinkStep);
    } while (elapsed < kProtectionTime);
    OnSpawnProtectionOver();
    co_await NextFrame();
}

void MatchCar::OnSpawnProtectionOver() {
    // Switched on outright, so the car shows whatever state the blinking left it in.
    if (SceneObject* base = carBase.Get()) base->SetActive(true);
    if (BoxCollider* c = playerCollider.Get()) c->SetEnabled(true);
}

void MatchCar::Tick() {
    const float dt = GetTime().deltaTime;
    surviveTime += dt;
    // Taken before anything below can end the run, so EndRun finds a score that includes this
    // frame's time.
    playerScore = CurrentScore();

    PlayerMovement();
    IncreaseSpeedOverTime(dt);
    if (CarRules::TimerFires(updateUITimer, dt, CarRules::kFuelTickPeriod)) {
        totalFuel -= 1;
        UpdatePlayerUI();
    }
    // Asked every frame, not just on a fuel tick; a car that is already dry calls PlayerDead
    // again, and the guard there ignores it.
    if (CarRules::OutOfFuel(totalFuel, Rules())) PlayerDead();
}

int MatchCar::CurrentScore() const {
    return CarRules::TimeAndCanisterScore(surviveTime, totalGasCollected);
}

void MatchCar::OnTriggerContact(BoxCollider& other) {
    // Without this a dead car would go on gathering fuel, speed and canisters.
    if (isDead_) return;
    PlayerCar::OnTriggerContact(other);
}

void MatchCar::OnFuelPickup(SceneObject& canister) {
    // The fuel itself was added before this call; the count feeds CurrentScore, so the points
    // appear at the next tick.
    totalGasCollected += 1;
    PlayPooled(fuelExploders, currentFuel, canister.Xform().Position());
}

void MatchCar::OnSpeedPickup(SceneObject& pickup, bool faster) {
    const Vec3 at = pickup.Xform().Position();
    SceneObject* effect = faster ? PlayPooled(speedUps, currentSpeedUp, at)
                                 : PlayPooled(speedDowns, currentSpeedDown, at);
    // PlayPooled sets only the position; a reused effect would otherwise keep the heading of its
    // last use.
    if (effect != nullptr) effect->Xform().SetRotation(Xform().Rotation());
}

void MatchCar::PlayerDead() {
    // Two obstacles in one frame, or an obstacle and the last drop of fuel, end the run once.
    if (isDead_) return;
    // Set before EndRun, so a call that comes back here from inside it returns at once.
    isDead_ = true;
    EndRun();
}

void MatchCar::LateTick() {
    if (!cameraHolder) return;
    // At speed 20 this is 0.5, which puts the target 2.5 units ahead of the car.
    cameraOffset = speed / kCameraLeadDivisor;
    FollowWithCamera(Xform().Position() + Xform().Forward() * (kCameraLead * cameraOffset));
}

void MatchCar::ToggleCamera() {
    SceneObject* nearView = cameraNearView.Get();
    SceneObject* farView = cameraFarView.Get();
    // Either way the new view goes on before the old one goes off, so the switch has no moment
    // with both off.
    if (isCameratopView) {
        isCameratopView = false;
        if (nearView != nullptr) nearView->SetActive(true);
        if (farView != nullptr) farView->SetActive(false);
    } else {
        isCameratopView = true;
        if (farView != nullptr) farView->SetActive(true);
        if (nearView != nullptr) nearView->SetActive(false);
    }
}

}  // namespace korvex
