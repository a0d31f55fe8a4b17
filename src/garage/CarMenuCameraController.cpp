/*
 * Runs the garage, where the camera glides over a grid of cars and the buttons follow the car
 * shown. carCategoryNumber and carSelectNumber name that car and currentCar holds its index;
 * browsing changes the pair, then moves the camera and redraws the texts. Use and paint choices
 * are written to the profile in memory and saved on the way home. An unlock plays as a routine
 * that ends in EndUnlock, which gives the car and saves; cutting it short goes through
 * FinishUnlockEffect to the same end.
 */
#include "garage/CarMenuCameraController.h"

#include <string>

#include "core/math/Saturating.h"
#include "core/scene/Scene.h"
#include "core/time/Tween.h"
#include "garage/CustomizeCarScript.h"
#include "garage/UnlockCars.h"
#include "match/UIManager.h"
#include "profile/DataManager.h"
#include "profile/StaticItems.h"

namespace korvex {

namespace {
constexpr float kShakeTime = 2.0f;
// The largest shift of the lock on x and on y, in its local units.
constexpr float kShake = 0.1f;
// Seconds from the burst to EndUnlock. It outlasts the flash of 0.2 + 0.8 seconds in ScreenBlast,
// which starts with the burst, so the fade is over before EndUnlock clears the image.
constexpr float kBurstTime = 1.5f;
constexpr Color kFlashClear{1, 1, 1, 0};
constexpr Color kFlashBright{1, 1, 1, 0.8f};

void SetActive(const Handle<SceneObject>& h, bool active) {
    if (SceneObject* o = h.Get()) o->SetActive(active);
}
void SetInteractable(const Handle<Button>& h, bool interactable) {
    if (Button* b = h.Get()) b->interactable = interactable;
}
// One step back (index 1) or on (any other index) within 0..highest. At either end the value
// stays there and nothing moves: false.
bool StepWithin(int& value, int highest, int index) {
    if (index == 1) {
        if (value <= 0) {
            value = 0;
            return false;
        }
        --value;
        return true;
    }
    // With highest 4, a value of 3 becomes 4 and returns true; 4 stays 4 and returns false.
    if (value >= highest) {
        value = highest;
        return false;
    }
    ++value;
    return true;
}

// Null when there is no DataManager, so callers test it. The pointer leads into the live profile:
// writing through it changes the data but saves nothing.
PlayerData* Profile() {
    DataManager* dm = DataManager::Instance;
    return dm != nullptr ? &dm->myData : nullptr;
}
// An index that is no car counts as not owned, and the array is not read for it.
bool Owned(const PlayerData& data, int car) {
    return CarIndex::IsCar(car) && data.playerCars[static_cast<std::size_t>(car)];
}
}  // namespace

void CarMenuCameraController::OnCreate() {
    PublishInstance(this);
}

void CarMenuCameraController::OnDestroy() {
    RetractInstance(this);
}

// Each position shifts the camera by -5 on x and z, each category by 10 on y. Category 1, position
// 2 lies at baseCameraPos + (-10, 10, -10).
Vec3 CarMenuCameraController::CameraPositionOf(int category, int position) {
    const auto c = static_cast<float>(category);
    const auto p = static_cast<float>(position);
    return baseCameraPos + Vec3{-5 * p, 10 * c, -5 * p};
}

int CarMenuCameraController::GetCarNumber() const {
    return CarIndex::IndexOf(static_cast<CarIndex::Category>(carCategoryNumber), carSelectNumber);
}

// The reverse of GetCarNumber. It leaves currentCar alone, so callers set that themselves.
void CarMenuCameraController::SetCarNumberAndCategoryNumber(int car) {
    carCategoryNumber = static_cast<int>(CarIndex::CategoryOf(car));
    carSelectNumber = CarIndex::PositionOf(car);
}

void CarMenuCameraController::OnEnable() {
    const PlayerData* data = Profile();
    // With no profile the garage keeps whatever its panels and texts showed before.
    if (data == nullptr) return;
    paintMode_ = false;
    SetActive(mainCustomizePanel, true);
    SetActive(colorPanel, false);

    // A stored car outside the valid range falls back to car 0.
    currentCar = CarIndex::IsCar(data->defaultCar) ? data->defaultCar : 0;
    // The car shown first is the car in use.
    SetInteractable(useButton, false);
    if (Text* t = txt_UseButton.Get()) t->text = "IN USE";
    SetCarNumberAndCategoryNumber(currentCar);
    CheckIsCarLock();
    if (Text* t = txt_CoinAmount.Get()) t->text = std::to_string(data->playerCoins);
    MoveCarMenuInStart();
    if (Text* t = txt_carCategory.Get())
        t->text = carCategoryNames[static_cast<std::size_t>(carCategoryNumber)];
    // The home screen's name field wins over the profile's name; a profile without a name gives an
    // empty field.
    if (InputField* name = txt_PlayerName.Get()) {
        const UIManager* ui = UIManager::Instance;
        const InputField* home = ui != nullptr ? ui->nameInputField.Get() : nullptr;
        name->SetText(home != nullptr ? home->GetText() : data->playerName.value_or(""));
    }
    UpdateCarTexts();
}

// Leaving during an unlock still gives the car, through FinishUnlockEffect. Leaving in paint mode
// only puts the panels back: the chosen paint is written to the profile in OnClickDoneButton, not
// here.
void CarMenuCameraController::OnDisable() {
    // Hiding the garage stops its routines; their handles must not keep later clicks out.
    FinishUnlockEffect();
    StopAllRoutines();
    horizontalMove_ = verticalMove_ = openingMove_ = glide_ = {};
    if (paintMode_) {
        paintMode_ = false;
        SetActive(colorPanel, false);
        SetActive(mainCustomizePanel, true);
    }
}

void CarMenuCameraController::Tick() {
    const Input& input = GetScene().GetInput();
    // This also holds back the Back key, so the garage can't be left from here in the middle of an
    // unlock.
    if (IsUnlocking()) return;
    // The arrow keys browse like the arrow buttons.
    if (input.KeyPressed(Key::Left)) OnClickPreviousNextButton(1);
    if (input.KeyPressed(Key::Right)) OnClickPreviousNextButton(0);
    if (input.KeyPressed(Key::Down)) OnClickPreviousNextButtonVertical(1);
    if (input.KeyPressed(Key::Up)) OnClickPreviousNextButtonVertical(0);
    // Back closes one layer per press: the ads panel if it is up, then paint mode, then the garage
    // itself.
    if (!input.KeyPressed(Key::Back)) return;
    if (UnlockCars* u = unlockCars.Get()) {
        if (SceneObject* ads = u->adsPanel.Get(); ads != nullptr && ads->ActiveSelf()) {
            ads->SetActive(false);
            return;
        }
    }
    if (paintMode_) {
        OnClickDoneButton();
        return;
    }
    OnClickBackToHome();
}

void CarMenuCameraController::OnClickPreviousNextButton(int index) {
    if (IsMoving(horizontalMove_) || IsUnlocking() || paintMode_) return;
    // At either end of the category the step is refused before the camera, currentCar or the texts
    // are touched.
    if (!StepWithin(carSelectNumber, maxNumberOfCars[static_cast<std::size_t>(carCategoryNumber)],
                    index))
        return;
    MoveCarMenuHorizontal();
    currentCar = GetCarNumber();
    GetScene().GetLog().Info("current car : " + std::to_string(currentCar));
    CheckIsCarDefault();
    CheckIsCarLock();
    UpdateCarTexts();
}

void CarMenuCameraController::OnClickPreviousNextButtonVertical(int index) {
    if (IsMoving(verticalMove_) || IsUnlocking() || paintMode_) return;
    // The step stops at kSpecialCategory, the last category. Index 1 goes down and any other goes
    // up, as with the Down and Up keys in Tick.
    if (!StepWithin(carCategoryNumber, kSpecialCategory, index)) return;
    // Each category opens on its first car.
    carSelectNumber = 0;
    MoveCarMenuVertical();
    if (Text* t = txt_carCategory.Get())
        t->text = carCategoryNames[static_cast<std::size_t>(carCategoryNumber)];
    currentCar = GetCarNumber();
    CheckIsCarDefault();
    CheckIsCarLock();
    UpdateCarTexts();
}

bool CarMenuCameraController::IsShownCarUnlocked() const {
    const PlayerData* data = Profile();
    // Asks about the car named by the category and position pair, not currentCar. With no profile
    // the car counts as locked.
    return data != nullptr && Owned(*data, GetCarNumber());
}

void CarMenuCameraController::CheckIsCarDefault() {
    const PlayerData* data = Profile();
    if (data == nullptr) return;
    const bool unlocked = Owned(*data, GetCarNumber());
    // The test compares the pair, not defaultCar, so code that changes the car in use has to write
    // all three fields.
    const bool inUse =
        carCategoryNumber == data->carCategoryNumber && carSelectNumber == data->carSelectNumber;
    SetInteractable(useButton, unlocked && !inUse);
    // LOCKED wins over IN USE, so a car that isn't owned reads LOCKED even when the profile names
    // it as the car in use. Only an owned car not in use leaves the button enabled.
    if (Text* t = txt_UseButton.Get()) t->text = !unlocked ? "LOCKED" : (inUse ? "IN USE" : "USE");
    if (Button* b = useButton.Get()) {
        if (auto* face = b->Object().GetComponent<Image>())
            face->color = unlocked ? useButtonColor : lockedButtonColor;
    }
}

// Follows ownership alone, so the car in use can still be painted.
void CarMenuCameraController::CheckIsCarLock() {
    SetInteractable(customizeButton, IsShownCarUnlocked());
}

void CarMenuCameraController::UpdateCarTexts() {
    const int highest = maxNumberOfCars[static_cast<std::size_t>(carCategoryNumber)];
    // Positions count from 0 and the text from 1: position 0 with a highest of 19 reads "1 / 20".
    if (Text* t = txt_CarNumber.Get())
        t->text = std::to_string(carSelectNumber + 1) + " / " + std::to_string(highest + 1);
    // The arrows go dead at the same ends where StepWithin refuses to move.
    SetInteractable(btn_PreviousCar, carSelectNumber > 0);
    SetInteractable(btn_NextCar, carSelectNumber < highest);
    SetInteractable(btn_PreviousCategory, carCategoryNumber > 0);
    SetInteractable(btn_NextCategory, carCategoryNumber < kSpecialCategory);
}

void CarMenuCameraController::OnClickUseButton() {
    PlayerData* data = Profile();
    if (data == nullptr || IsUnlocking() || !IsShownCarUnlocked()) return;
    // Changed in memory only; OnClickBackToHome saves it.
    data->carCategoryNumber = carCategoryNumber;
    data->carSelectNumber = carSelectNumber;
    data->defaultCar = GetCarNumber();
    SetInteractable(useButton, false);
    if (Text* t = txt_UseButton.Get()) t->text = "IN USE";
}

void CarMenuCameraController::OnClickCustomizeButton() {
    // A browsing step has to finish first, since entering paint mode takes over the camera.
    if (IsMoving(horizontalMove_) || IsMoving(verticalMove_) || IsUnlocking() || paintMode_) return;
    const PlayerData* data = Profile();
    if (data == nullptr || !IsShownCarUnlocked()) return;
    if (CustomizeCarScript* paint = CustomizeCarScript::Instance) {
        const StaticItems* items = StaticItems::Instance;
        // The ownership test above has already ruled out an invalid index, which the cast to
        // size_t below relies on. Without StaticItems the material is null.
        paint->currentSelectedCarMaterial =
            items != nullptr ? items->BodyMaterialOf(GetCarNumber()) : nullptr;
        // Done without a tap keeps the car's own paint, not the last car's.
        paint->defaultColor = data->defaultColors[static_cast<std::size_t>(GetCarNumber())];
        paint->ShowSelection();
    }
    MoveCameraInCustomize(0);
    paintMode_ = true;
    SetActive(mainCustomizePanel, false);
    SetActive(colorPanel, true);
}

void CarMenuCameraController::OnClickDoneButton() {
    PlayerData* data = Profile();
    // Outside paint mode Done does nothing, so a stray call can't move the camera or rewrite a
    // color.
    if (!paintMode_ || data == nullptr) return;
    MoveCameraInCustomize(1);
    const CustomizeCarScript* paint = CustomizeCarScript::Instance;
    const auto car = static_cast<std::size_t>(GetCarNumber());
    // Without a CustomizeCarScript the car's own color is written back unchanged.
    const int paintIndex = paint != nullptr ? paint->defaultColor : data->defaultColors[car];
    GetScene().GetLog().Info("defaultColor : " + std::to_string(paintIndex));
    data->defaultColors[car] = paintIndex;
    paintMode_ = false;
    SetActive(mainCustomizePanel, true);
    SetActive(colorPanel, false);
}

void CarMenuCameraController::OnClickBackToHome() {
    if (IsUnlocking()) return;
    // Saves the use and paint choices made since the garage opened, which until now were only in
    // memory.
    if (DataManager* dm = DataManager::Instance) dm->SaveMyData();
    CloseGarage();
}

void CarMenuCameraController::OpenGarage() {
    if (UIManager* ui = UIManager::Instance) ui->Show(UIManager::Screen::Garage);
}

void CarMenuCameraController::CloseGarage() {
    if (UIManager* ui = UIManager::Instance) {
        ui->Show(UIManager::Screen::Home);
        ui->UpdateScoresText();
    }
}

// Gives an earned special car and plays its unlock. All the checks come before the first change,
// so a failure leaves the profile as it was.
Result<void> CarMenuCameraController::TakeSpecialCar(int carIndex) {
    DataManager* dm = DataManager::Instance;
    if (dm == nullptr) return Fail("no profile is loaded");
    if (!CarIndex::IsSpecial(carIndex))
        return Fail("car " + std::to_string(carIndex) + " is not a special car");
    // The car's position within the special category is also the index of the achievement it
    // needs, so the first special car needs achievement 0.
    const auto special = static_cast<std::size_t>(CarIndex::PositionOf(carIndex));
    if (!dm->myAchievements.specialAchievements[special])
        return Fail("special achievement " + std::to_string(special) + " is not earned");
    PlayerData& data = dm->myData;
    if (Owned(data, carIndex))
        return Fail("special car " + std::to_string(carIndex) + " is already taken");

    // Counted once per car: a second call for the same car fails the ownership test above.
    AddSaturating(dm->myStats.carsUnlocked, 1);
    // The car in use is named by all three fields; they must agree for the garage's in-use test.
    data.defaultCar = carIndex;
    data.carCategoryNumber = static_cast<int>(CarIndex::CategoryOf(carIndex));
    data.carSelectNumber = CarIndex::PositionOf(carIndex);
    data.playerCars[static_cast<std::size_t>(carIndex)] = true;
    // Saved before the reveal starts, so the car is kept however the effect ends. EndUnlock
    // marking it owned again changes nothing.
    dm->SaveProfile();

    OpenGarage();
    if (UnlockCars* u = unlockCars.Get()) u->UpdatePrice();
    OnClickUnlockCar(carIndex);
    return Ok();
}

RoutineHandle CarMenuCameraController::StartGlide(Vec3 from, Vec3 to, bool showsCategory) {
    // Only one glide may write the camera's position; two at once would pull it back and forth
    // each frame.
    if (IsMoving(glide_)) StopRoutine(glide_);
    glide_ = StartRoutine(Glide(from, to, showsCategory));
    return glide_;
}

Routine CarMenuCameraController::Glide(Vec3 from, Vec3 to, bool showsCategory) {
    // The wait sits in the loop's step, so a position is set before the routine yields. The camera
    // handle is looked up again each time, and a camera that has gone is passed over.
    for (Tween t(kMoveTime); t.Step(GetTime().deltaTime); co_await NextFrame()) {
        if (SceneObject* camera = carsCamera.Get())
            camera->Xform().SetLocalPosition(t.Between(from, to));
    }
    if (showsCategory) {
        // The category is read when the glide ends, so the text names the one selected then, not
        // the one it started with.
        if (Text* t = txt_carCategory.Get())
            t->text = carCategoryNames[static_cast<std::size_t>(carCategoryNumber)];
    }
}

// Starts from the place of category 0, position 0, wherever the camera stands, and sweeps to the
// shown car.
void CarMenuCameraController::MoveCarMenuInStart() {
    openingMove_ =
        StartGlide(baseCameraPos, CameraPositionOf(carCategoryNumber, carSelectNumber), true);
}

// Runs as long as a move of its own would, whichever glide has the camera meanwhile.
Routine CarMenuCameraController::MoveGuard() {
    for (Tween t(kMoveTime); t.Step(GetTime().deltaTime); co_await NextFrame()) {
    }
}

// The moves glide to the shown car's own place rather than by a step from where the camera is,
// so a move that takes over from one still under way ends on the car all the same. Each
// direction keeps its own half second in which a second click is ignored: a step of the other
// direction takes the camera over, not that guard.
void CarMenuCameraController::MoveCarMenuHorizontal() {
    const SceneObject* camera = carsCamera.Get();
    // Without a camera no guard starts either, but the caller still goes on to update the
    // selection and texts.
    if (camera == nullptr) return;
    StartGlide(camera->Xform().LocalPosition(),
               CameraPositionOf(carCategoryNumber, carSelectNumber), false);
    horizontalMove_ = StartRoutine(MoveGuard());
}

void CarMenuCameraController::MoveCarMenuVertical() {
    const SceneObject* camera = carsCamera.Get();
    if (camera == nullptr) return;
    StartGlide(camera->Xform().LocalPosition(),
               CameraPositionOf(carCategoryNumber, carSelectNumber), false);
    verticalMove_ = StartRoutine(MoveGuard());
}

// 0: down into paint mode, anything else: back up.
void CarMenuCameraController::MoveCameraInCustomize(int index) {
    const SceneObject* camera = carsCamera.Get();
    if (camera == nullptr) return;
    // Worked out from the grid, not from the camera's height, so going back up ends at the car's
    // place even if the way down was cut short.
    Vec3 target = CameraPositionOf(carCategoryNumber, carSelectNumber);
    if (index == 0) target.y -= test;
    StartGlide(camera->Xform().LocalPosition(), target, false);
}

void CarMenuCameraController::OnClickUnlockCar(int index) {
    if (!CarIndex::IsCar(index)) {
        GetScene().GetLog().Info("no car " + std::to_string(index) + " to unlock");
        return;
    }
    // Has to come before the selection below: OnEnable selects the car in use and would replace
    // the car being unlocked.
    if (!Object().ActiveInHierarchy()) OpenGarage();
    // An earlier unlock must end before the lines below. It puts its lock back using
    // unlockIconHome_, which is about to be overwritten, and EndUnlock turns raycastTarget off and
    // clears unlockingCar_.
    FinishUnlockEffect();
    // The flash image catches clicks during the effect, until EndUnlock lets them through again.
    if (Image* blocker = img_UnlockEffect.Get()) blocker->raycastTarget = true;
    SetCarNumberAndCategoryNumber(index);
    currentCar = index;
    UpdateCarTexts();
    // A car not yet owned shows LOCKED through the effect; EndUnlock runs both checks again once
    // it is owned.
    CheckIsCarDefault();
    CheckIsCarLock();
    MoveCarMenuInStart();
    unlockingCar_ = index;
    UnlockCars* u = unlockCars.Get();
    SceneObject* icon = u != nullptr && static_cast<std::size_t>(index) < u->lockedCarIcons.size()
                            ? u->lockedCarIcons[static_cast<std::size_t>(index)].Get()
                            : nullptr;
    // Read while the lock is at rest. The shake adds its offsets to this place, and both ways of
    // ending put the lock back here.
    if (icon != nullptr) unlockIconHome_ = icon->Xform().LocalPosition();
    unlockEffect_ = StartRoutine(UnlockCarEffect(index));
}

// Waits out the camera's glide, shakes the lock for 2 seconds, then swaps it for the burst and
// ends the unlock 1.5 seconds later.
Routine CarMenuCameraController::UnlockCarEffect(int index) {
    co_await Wait(kMoveTime);
    UnlockCars* u = unlockCars.Get();
    // Kept as a handle and looked up after each wait, because the icon may go away between frames.
    Handle<SceneObject> icon(u != nullptr &&
                                     static_cast<std::size_t>(index) < u->lockedCarIcons.size()
                                 ? u->lockedCarIcons[static_cast<std::size_t>(index)].Get()
                                 : nullptr);
    // The lock shows for the reveal even when the car's lock was cleared at start-up.
    if (SceneObject* o = icon.Get()) o->SetActive(true);
    SetInteractable(btn_UnlockCar, false);
    Random& rng = GetScene().Rng();
    for (float elapsed = 0; elapsed < kShakeTime; co_await NextFrame()) {
        elapsed += GetTime().deltaTime;
        // A new offset every frame around the lock's place; the offsets do not add up.
        const Vec3 offset{rng.Range(-kShake, kShake), rng.Range(-kShake, kShake), 0};
        if (SceneObject* o = icon.Get()) o->Xform().SetLocalPosition(unlockIconHome_ + offset);
    }
    if (AudioSource* s = unlockSound.Get()) s->Play();
    // A routine of its own, so the flash plays while this one waits out the burst. The handle lets
    // FinishUnlockEffect stop it too.
    blast_ = StartRoutine(ScreenBlast());
    Vec3 burstAt;
    if (SceneObject* o = icon.Get()) {
        // The world position is taken before the lock goes back to its place, so the burst appears
        // where the last shake left it.
        burstAt = o->Xform().Position();
        o->SetActive(false);
        o->Xform().SetLocalPosition(unlockIconHome_);
    }
    if (SceneObject* p = unlockCarParticle.Get()) {
        p->Xform().SetPosition(burstAt);
        p->SetActive(true);
    }
    co_await Wait(kBurstTime);
    EndUnlock();
    co_await NextFrame();
}

Routine CarMenuCameraController::ScreenBlast() {
    // The image's alpha rises from 0 to 0.8 in 0.2 seconds, then falls back to 0 in 0.8.
    for (Tween t(0.2f); t.Step(GetTime().deltaTime); co_await NextFrame()) {
        if (Image* img = img_UnlockEffect.Get()) img->color = t.Between(kFlashClear, kFlashBright);
    }
    for (Tween t(0.8f); t.Step(GetTime().deltaTime); co_await NextFrame()) {
        if (Image* img = img_UnlockEffect.Get()) img->color = t.Between(kFlashBright, kFlashClear);
    }
}

// An unlock cut short (the garage was left, or another unlock began): the lock goes at once.
void CarMenuCameraController::FinishUnlockEffect() {
    // A negative value means no unlock is running, so callers may call this at any time.
    if (unlockingCar_ < 0) return;
    // Both routines stop before the reset, or they could move the lock or tint the image again
    // afterwards.
    StopRoutine(unlockEffect_);
    StopRoutine(blast_);
    UnlockCars* u = unlockCars.Get();
    const auto index = static_cast<std::size_t>(unlockingCar_);
    if (u != nullptr && index < u->lockedCarIcons.size()) {
        if (SceneObject* icon = u->lockedCarIcons[index].Get()) {
            icon->Xform().SetLocalPosition(unlockIconHome_);
            icon->SetActive(false);
        }
    }
    EndUnlock();
}

// The common end of a finished and an interrupted unlock. The car is given here, so both leave it
// owned and saved.
void CarMenuCameraController::EndUnlock() {
    // Copied before the field is cleared, as the index is still needed to mark the car owned.
    const int index = unlockingCar_;
    unlockingCar_ = -1;
    if (Image* img = img_UnlockEffect.Get()) {
        img->color = kFlashClear;
        img->raycastTarget = false;
    }
    SetActive(unlockCarParticle, false);
    SetInteractable(btn_UnlockCar, true);
    if (DataManager* dm = DataManager::Instance; dm != nullptr && index >= 0) {
        dm->myData.playerCars[static_cast<std::size_t>(index)] = true;
        dm->SaveMyData();
    }
    // Run after the car is marked owned, so the buttons change from LOCKED to what an owned car
    // shows.
    CheckIsCarDefault();
    CheckIsCarLock();
}

}  // namespace korvex
