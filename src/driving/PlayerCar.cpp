/*
 * Turns pointer input and contacts into changes of a car's pose, speed and fuel, and mirrors them
 * in the widgets and the camera rig. The arithmetic lives in CarRules and CarMotion; the fields
 * here are the state it works on. A pickup changes its field first and then calls the virtual
 * step, so an override sees the new value. TakeCameraRig and FindHud fill the handles that the
 * camera and Show methods read, and those methods skip whatever handle is empty.
 */
#include "driving/PlayerCar.h"

#include "core/math/Mathf.h"
#include "core/scene/Scene.h"
#include "core/services/Format.h"
#include "driving/CarMotion.h"

namespace korvex {

namespace {
template <class T>
Handle<T> FindWidget(Scene& scene, const char* name) {
    // A missing object and an object without a T both give an empty handle.
    SceneObject* o = scene.Find(name);
    return Handle<T>(o != nullptr ? o->GetComponent<T>() : nullptr);
}
}  // namespace

PlayerCar::PlayerCar(const CarRules::Variant& rules)
    : totalFuel(rules.startingFuel), rules_(rules) {}

void PlayerCar::OnTriggerContact(BoxCollider& other) {
    SceneObject& o = other.Object();
    switch (CarRules::TouchOf(o.tag)) {
        case CarRules::Touch::Fuel:
            totalFuel = CarRules::FuelAfterCanister(totalFuel, rules_, FuelTank());
            OnFuelPickup(o);
            break;
        case CarRules::Touch::SpeedIncrease:
            speed = CarRules::SpeedUp(speed);
            OnSpeedPickup(o, true);
            break;
        case CarRules::Touch::SpeedDecrease:
            speed = CarRules::SpeedDown(speed);
            OnSpeedPickup(o, false);
            break;
        case CarRules::Touch::Obstacle:
            PlayerDead();
            break;
        case CarRules::Touch::Other:
            OnOtherContact(other);
            break;
    }
}

void PlayerCar::PlayerMovement() {
    CarMotion::MoveForward(Xform(), speed, GetTime().deltaTime);
    // Steering comes after the move, so this frame's yaw first bends the path in the next frame.
    Rotate(CarMotion::SteeringFromPointer(GetScene().GetInput(), GetScene().GetScreen()));
}

void PlayerCar::Rotate(float rotateDirection) {
    // No memo is given, so CarMotion reads the part angles back from their rotations every frame.
    CarMotion::Rig rig{carBase.Get(), chassis.Get(), &wheels};
    CarMotion::Rotate(Xform(), rig, {speed, rotateSpeed, driftAngle, leanAngle},
                      CarMotion::kPlayerCar, rotateDirection, GetTime().deltaTime);
}

void PlayerCar::IncreaseSpeedOverTime(float dt) {
    if (CarRules::TimerFires(increaseSpeedTimer, dt, rules_.speedStepPeriod)) speed += 1;
}

void PlayerCar::TakeCameraRig() {
    SceneObject* rig = GetScene().Find("CameraOrbit");
    cameraHolder = Handle<SceneObject>(rig);
    // Starting at the car spares the smoothing a long sweep from wherever the rig stood.
    if (rig != nullptr) rig->Xform().SetPosition(Xform().Position());
}

void PlayerCar::FollowWithCamera(const Vec3& target) {
    SceneObject* rig = cameraHolder.Get();
    if (rig == nullptr) return;
    Transform& t = rig->Xform();
    t.SetPosition(
        Mathf::SmoothDamp(t.Position(), target, m_MoveVelocity, m_DampTime, GetTime().deltaTime));
    // Aimed after the move, since the direction depends on the new position, and at the car itself
    // rather than at `target`.
    t.LookAt(Xform().Position());
}

void PlayerCar::FindHud() {
    Scene& scene = GetScene();
    txt_PlayerSpeed = FindWidget<Text>(scene, "txt-Speed");
    txt_PlayerScore = FindWidget<Text>(scene, "txt-Score");
    txt_PlayerRank = FindWidget<Text>(scene, "txt-Rank");
    txt_PlayerFuel = FindWidget<Text>(scene, "txt-fuelValue");
    img_PlayerFuelFill = FindWidget<Image>(scene, "img_fuelFill");
}

void PlayerCar::ShowSpeed() {
    if (Text* t = txt_PlayerSpeed.Get()) t->text = str_Speed + Format::Fixed(speed, f1);
}

void PlayerCar::ShowScore(int score) {
    if (Text* t = txt_PlayerScore.Get()) t->text = str_Score + std::to_string(score);
}

void PlayerCar::ShowFuel(float percentage, float tank) {
    if (Text* t = txt_PlayerFuel.Get()) t->text = Format::General(percentage) + str_Percentage;
    // 15 units in a tank of 400 give 0.03 + 0.1 = 0.13. Nothing clamps this: an uncapped car
    // holding 450 reaches 1.0.
    if (Image* img = img_PlayerFuelFill.Get()) img->fillAmount = totalFuel / tank * 0.8f + 0.1f;
}

}  // namespace korvex
