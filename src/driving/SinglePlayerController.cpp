#include "driving/SinglePlayerController.h"

#include <algorithm>

#include "core/math/Mathf.h"
#include "core/scene/Scene.h"
#include "core/services/Format.h"
#include "driving/CarMotion.h"
#include "match/GameManager.h"

namespace korvex {

namespace {
template <std::size_t N>
void FillPool(Scene& scene, const char* parentName, std::array<Handle<SceneObject>, N>& pool) {
    SceneObject* parent = scene.Find(parentName);
    for (std::size_t i = 0; i < N; ++i) {
        Transform* child = parent != nullptr ? parent->Xform().Child(static_cast<int>(i)) : nullptr;
        pool[i] = child != nullptr ? Handle<SceneObject>(child->Object()) : Handle<SceneObject>();
    }
}

template <class T>
Handle<T> FindWidget(Scene& scene, const char* name) {
    SceneObject* o = scene.Find(name);
    return Handle<T>(o != nullptr ? o->GetComponent<T>() : nullptr);
}

// Moves the pool's next effect to `at`, switches it on and advances the turn.
template <std::size_t N>
SceneObject* PlayPooled(std::array<Handle<SceneObject>, N>& pool, int& next, const Vec3& at) {
    SceneObject* effect = pool[static_cast<std::size_t>(next)].Get();
    if (effect != nullptr) {
        effect->Xform().SetPosition(at);
        effect->SetActive(true);
    }
    next = (next + 1) % static_cast<int>(N);
    return effect;
}
}  // namespace

void SinglePlayerController::OnFirstFrame() {
    SetPlayerData();
    StartRoutine(EnablePlayerCollider());
}

void SinglePlayerController::SetPlayerData() {
    Scene& scene = GetScene();
    SceneObject* rig = scene.Find("CameraOrbit");
    cameraHolder = Handle<SceneObject>(rig);
    txt_PlayerSpeed = FindWidget<Text>(scene, "txt-Speed");
    txt_PlayerScore = FindWidget<Text>(scene, "txt-Score");
    txt_PlayerRank = FindWidget<Text>(scene, "txt-Rank");
    txt_PlayerFuel = FindWidget<Text>(scene, "txt-fuelValue");
    img_PlayerFuelFill = FindWidget<Image>(scene, "img_fuelFill");
    btn_CameraToggle = FindWidget<Button>(scene, "CameraToggleButton");
    if (Button* b = btn_CameraToggle.Get()) {
        // The button outlives this car, so the listener must not call into a destroyed one.
        Handle<SinglePlayerController> self(this);
        b->AddListener([self] {
            if (SinglePlayerController* car = self.Get()) car->ToggleCamera();
        });
    }

    if (rig != nullptr) {
        Transform* nearView = rig->Xform().Child(0);
        Transform* farView = rig->Xform().Child(1);
        cameraNearView = Handle<SceneObject>(nearView != nullptr ? &nearView->Object() : nullptr);
        cameraFarView = Handle<SceneObject>(farView != nullptr ? &farView->Object() : nullptr);
        isCameratopView = cameraNearView && !cameraNearView->ActiveSelf();
        rig->Xform().SetPosition(Xform().Position());
    }

    if (Text* t = txt_PlayerSpeed.Get()) t->text = str_Speed + Format::Fixed(speed, f1);
    if (Text* t = txt_PlayerScore.Get()) t->text = str_Score + std::to_string(playerScore);
    if (Text* t = txt_PlayerRank.Get()) t->text = str_Rank;
    if (Text* t = txt_PlayerFuel.Get())
        t->text = Format::General(totalFuel / maxFuel * 100) + str_Percentage;
    if (Image* img = img_PlayerFuelFill.Get()) img->fillAmount = totalFuel / maxFuel * 0.8f + 0.1f;

    speed = 15;

    FillPool(scene, "FuelExploder", fuelExploders);
    FillPool(scene, "SpeedIncreaseEffects", speedUps);
    FillPool(scene, "SpeedDecreaseEffects", speedDowns);
}

Routine SinglePlayerController::EnablePlayerCollider() {
    float elapsed = 0;
    do {
        elapsed += 0.1f;
        if (SceneObject* base = carBase.Get()) base->SetActive(!base->ActiveSelf());
        co_await Wait(0.1);
    } while (elapsed < 2);
    if (SceneObject* base = carBase.Get()) base->SetActive(true);
    if (BoxCollider* c = playerCollider.Get()) c->SetEnabled(true);
    co_await NextFrame();
}

void SinglePlayerController::Tick() {
    const float dt = GetTime().deltaTime;
    surviveTime += dt;
    playerScore = static_cast<int>(surviveTime) + 5 * totalGasCollected;

    PlayerMovement();

    increaseSpeedTimer += dt;
    if (increaseSpeedTimer >= 2) {
        speed += 1;
        increaseSpeedTimer = 0;
    }

    updateUITimer += dt;
    if (updateUITimer >= 1) {
        totalFuel -= 1;
        UpdatePlayerUI();
        updateUITimer = 0;
    }

    if (totalFuel <= 0) PlayerDead();
}

void SinglePlayerController::PlayerMovement() {
    CarMotion::MoveForward(Xform(), speed, GetTime().deltaTime);
    Rotate(CarMotion::SteeringFromPointer(GetScene().GetInput(), GetScene().GetScreen()));
}

void SinglePlayerController::Rotate(float rotateDirection) {
    CarMotion::Rig rig{carBase.Get(), chassis.Get(), &wheels};
    CarMotion::Rotate(Xform(), rig, {speed, rotateSpeed, driftAngle, leanAngle},
                      CarMotion::kPlayerCar, rotateDirection, GetTime().deltaTime);
}

void SinglePlayerController::UpdatePlayerUI() {
    if (Text* t = txt_PlayerSpeed.Get()) t->text = str_Speed + Format::Fixed(speed, f1);
    if (Text* t = txt_PlayerScore.Get()) t->text = str_Score + std::to_string(playerScore);
    if (Text* t = txt_PlayerFuel.Get())
        t->text = Format::General(totalFuel * 100 / maxFuel) + str_Percentage;
    if (Image* img = img_PlayerFuelFill.Get()) img->fillAmount = totalFuel / maxFuel * 0.8f + 0.1f;
}

void SinglePlayerController::OnTriggerContact(BoxCollider& other) {
    if (isDead_) return;
    SceneObject& o = other.Object();
    const Vec3 at = o.Xform().Position();
    if (o.tag == fuelTag) {
        totalGasCollected += 1;
        totalFuel = std::min(totalFuel + 5, maxFuel);
        PlayPooled(fuelExploders, currentFuel, at);
    } else if (o.tag == speedIncreaseTag) {
        speed += 3;
        if (SceneObject* e = PlayPooled(speedUps, currentSpeedUp, at))
            e->Xform().SetRotation(Xform().Rotation());
    } else if (o.tag == speedDecreaseTag) {
        if (speed - 3 > 10) speed -= 3;
        if (SceneObject* e = PlayPooled(speedDowns, currentSpeedDown, at))
            e->Xform().SetRotation(Xform().Rotation());
    } else if (o.tag == obstacleTag) {
        PlayerDead();
    }
}

void SinglePlayerController::PlayerDead() {
    // Two obstacles in one frame, or an obstacle and the last drop of fuel, end the run once.
    if (isDead_) return;
    isDead_ = true;
    if (carExplode) GetScene().Instantiate(carExplode, Xform().Position(), Quat::Identity());
    if (GameManager* gm = GameManager::Instance) gm->SinglePlayerGameOver();
    GetScene().Destroy(&Object());
}

void SinglePlayerController::LateTick() {
    SceneObject* rig = cameraHolder.Get();
    if (rig == nullptr) return;
    cameraOffset = speed / 40;
    const Vec3 carPosition = Xform().Position();
    const Vec3 target = carPosition + Xform().Forward() * (5 * cameraOffset);
    Transform& t = rig->Xform();
    t.SetPosition(
        Mathf::SmoothDamp(t.Position(), target, m_MoveVelocity, m_DampTime, GetTime().deltaTime));
    t.LookAt(carPosition);
}

void SinglePlayerController::ToggleCamera() {
    SceneObject* nearView = cameraNearView.Get();
    SceneObject* farView = cameraFarView.Get();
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
