#pragma once

#include <array>

#include "core/Result.h"
#include "core/math/Vec3.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/services/Audio.h"
#include "core/ui/Widgets.h"
#include "profile/CarIndex.h"

namespace korvex {

class UnlockCars;

// The garage: browse the cars by category with a camera that glides from car to car, choose the
// car to drive, paint it, and watch cars being unlocked. Enabling it (showing its object) opens
// the garage on the car in use. It lives on the garage's world object; OpenGarage and
// CloseGarage switch between it and the home screen.
class CarMenuCameraController : public Behaviour {
public:
    static constexpr InstanceSlot<CarMenuCameraController> Instance{};

    // The category numbers 0..3 are CarIndex's categories in order.
    static constexpr std::array<const char*, CarIndex::kCategoryCount> carCategoryNames = {
        "Common", "Rare", "Epic", "Special"};
    static constexpr int kSpecialCategory = static_cast<int>(CarIndex::Category::Special);

    // Where the camera stands, in the garage's own space, to show car 0; each position in a
    // category is 5 units further along both horizontal axes, each category 10 units higher.
    static constexpr Vec3 baseCameraPos{-3.7f, 2.2f, 13.2f};
    static constexpr float kMoveTime = 0.5f;

    Handle<SceneObject> carsCamera;
    Handle<SceneObject> mainCustomizePanel;  // browse, use, paint, unlock
    Handle<SceneObject> colorPanel;          // the paint presets
    Handle<Text> txt_carCategory;
    Handle<Text> txt_CoinAmount;
    Handle<Button> useButton;
    // The use button's face: USE and IN USE in one colour, LOCKED in another.
    Color useButtonColor = Color::White();
    Color lockedButtonColor = Color::White();
    Handle<Button> customizeButton;
    Handle<AudioSource> unlockSound;
    Handle<UnlockCars> unlockCars;
    Handle<InputField> txt_PlayerName;
    Handle<SceneObject> unlockCarParticle;
    Handle<Image> img_UnlockEffect;  // blocks touches during an unlock, and flashes
    Handle<Button> btn_UnlockCar;
    float test = 0.5f;  // how far the camera drops in paint mode
    // The garage's screen, the use button's label, the "position / cars" text and the browse
    // buttons, dimmed where the cars or the floors end.
    Handle<SceneObject> allCarPanel;
    Handle<Text> txt_UseButton;
    Handle<Text> txt_CarNumber;
    Handle<Button> btn_PreviousCar, btn_NextCar, btn_PreviousCategory, btn_NextCategory;

    void OnCreate() override;
    void OnDestroy() override;
    // The garage opens: on the car in use, the camera gliding to it from the first car.
    void OnEnable() override;
    // Stops the glides and finishes an unlock at once, so the garage opens clean next time.
    void OnDisable() override;
    // The arrow keys browse; the back key closes the ads panel, leaves paint mode, or goes home.
    void Tick() override;

    // 1: previous, anything else: next.
    void OnClickPreviousNextButton(int index);
    void OnClickPreviousNextButtonVertical(int index);
    void OnClickCustomizeButton();
    void OnClickDoneButton();
    void OnClickUseButton();
    // Saves the profile and returns to the home screen.
    void OnClickBackToHome();
    // Shows car `index` and plays the unlock effect on it (the purchase has already made it the
    // player's; a special car is made so by TakeSpecialCar).
    void OnClickUnlockCar(int index);
    int GetCarNumber() const;

    // From the home screen's garage button.
    void OpenGarage();
    void CloseGarage();
    // The achievements screen's special-car reward, the one place it is granted: special car
    // `carIndex` (41..45) becomes the player's, is counted in carsUnlocked and becomes the car in
    // use, all saved at once, and the garage opens on it with the unlock effect. Refused, with
    // nothing changed, when the car is not special, its special achievement is not earned, or it
    // is already taken. The caller's screen gives way once it succeeds.
    Result<void> TakeSpecialCar(int carIndex);

    int CategoryNumber() const { return carCategoryNumber; }
    int SelectNumber() const { return carSelectNumber; }
    int CurrentCar() const { return currentCar; }
    bool IsUnlocking() const { return unlockingCar_ >= 0; }
    bool InPaintMode() const { return paintMode_; }
    // The camera's place (garage space) for a category and position.
    static Vec3 CameraPositionOf(int category, int position);

private:
    // The highest position number in each category: 19, 12, 7, 4.
    static constexpr std::array<int, CarIndex::kCategoryCount> maxNumberOfCars = [] {
        std::array<int, CarIndex::kCategoryCount> highest{};
        for (std::size_t c = 0; c < highest.size(); ++c)
            highest[c] = CarIndex::kCarsPerCategory[c] - 1;
        return highest;
    }();

    void SetCarNumberAndCategoryNumber(int car);
    void CheckIsCarDefault();
    void CheckIsCarLock();
    void UpdateCarTexts();
    bool IsShownCarUnlocked() const;
    bool IsMoving(RoutineHandle h) const { return h && IsRoutineRunning(h); }

    // One glide writes the camera at a time: a new one takes over from where the camera is.
    RoutineHandle StartGlide(Vec3 from, Vec3 to, bool showsCategory);
    Routine Glide(Vec3 from, Vec3 to, bool showsCategory);
    Routine MoveGuard();
    void MoveCarMenuInStart();
    void MoveCarMenuHorizontal();
    void MoveCarMenuVertical();
    void MoveCameraInCustomize(int index);

    Routine UnlockCarEffect(int index);
    Routine ScreenBlast();
    void FinishUnlockEffect();
    void EndUnlock();

    RoutineHandle horizontalMove_;
    RoutineHandle verticalMove_;
    RoutineHandle openingMove_;
    RoutineHandle glide_;
    RoutineHandle unlockEffect_;
    RoutineHandle blast_;
    int carCategoryNumber = 0;
    int carSelectNumber = 0;
    int currentCar = 0;
    int unlockingCar_ = -1;
    Vec3 unlockIconHome_;
    bool paintMode_ = false;
};

}  // namespace korvex
