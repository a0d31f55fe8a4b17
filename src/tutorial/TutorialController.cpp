/*
 * Adapts the solo car to the tutorial. Tick steers first and then raises the speed, LateTick moves
 * the camera after that, and a crash leads back to ResetPosition instead of ending the run. The
 * pickup hooks here only refresh the texts.
 */
#include "tutorial/TutorialController.h"

#include "core/scene/Scene.h"

namespace korvex {

void TutorialController::OnFirstFrame() {
    SetPlayerData();
}

void TutorialController::SetPlayerData() {
    TakeCameraRig();
    speed = 15;
}

void TutorialController::Tick() {
    PlayerMovement();
    IncreaseSpeedOverTime(GetTime().deltaTime);
}

void TutorialController::LateTick() {
    FollowWithCamera(Xform().Position());
}

void TutorialController::ResetPosition() {
    Xform().SetPosition(originalPos);
    Xform().SetRotation(Quat::Identity());
}

void TutorialController::SetUI() {
    totalFuel = Rules().startingFuel;
    // The texts must be bound before the lines below can fill them.
    FindHud();
    ShowSpeed();
    if (Text* t = txt_PlayerScore.Get()) t->text = str_Score;
    if (Text* t = txt_PlayerRank.Get()) t->text = str_Rank;
    ShowTutorialFuel();
}

void TutorialController::PlayerDead() {
    // The explosion comes first because ResetPosition moves the car away from the crash site.
    if (carExplode) GetScene().Instantiate(carExplode, Xform().Position(), Quat::Identity());
    ResetPosition();
}

void TutorialController::OnFuelPickup(SceneObject& /*canister*/) {
    ShowTutorialFuel();
}

void TutorialController::OnSpeedPickup(SceneObject& /*pickup*/, bool /*faster*/) {
    ShowSpeed();
}

// The first value is a percentage of kFullTank, so one and a quarter tanks is passed as 125.
void TutorialController::ShowTutorialFuel() {
    // Shown against a full tank, though nothing stops it going past one.
    ShowFuel(totalFuel / CarRules::kFullTank * 100, CarRules::kFullTank);
}

}  // namespace korvex
