#include <functional>

#include "content/GameScene.h"
#include "content/GarageBuilders.h"
#include "core/scene/Scene.h"
#include "frontend/AdsManager.h"
#include "garage/CarMenuCameraController.h"
#include "garage/CustomizeCarScript.h"
#include "garage/UnlockCars.h"
#include "match/GameManager.h"
#include "match/UIManager.h"
#include "profile/CarIndex.h"
#include "profile/DataManager.h"
#include "profile/StaticItems.h"
#include "profile/Vinyls.h"

namespace korvex {

namespace {

// Far from the arena, beyond every other camera's reach, and turned so that the sun falls on
// the sides of the cars that the garage camera sees.
constexpr Vec3 kGaragePlace{-6000, 0, -6000};
constexpr float kGarageYaw = 180;

// Every garage button clicks like the home screen's. The buttons and the garage live as long as
// the scene, and the actions skip targets that have gone.
void Bind(const Handle<Button>& button, const Handle<UIManager>& ui, std::function<void()> action) {
    Button* b = button.Get();
    if (b == nullptr) return;
    auto click = [ui, action = std::move(action)] {
        if (UIManager* u = ui.Get()) u->PlaySound();
        action();
    };
    b->AddListener(std::move(click)).Detach();
}

// A call of one of a component's operations, skipped once the component is gone.
template <class T, class... Params, class... Args>
std::function<void()> Call(Handle<T> target, void (T::*operation)(Params...), Args... args) {
    return [target, operation, args...] {
        if (T* t = target.Get()) (t->*operation)(args...);
    };
}

}  // namespace

// The garage: its world object (the cars, their floors and the camera) and its screen, both
// switched off until the home screen's garage button (or the achievements screen) opens it.
void BuildGarage(Scene& scene, const ScreenRefs& screens) {
    SceneObject* canvas = screens.canvas.Get();
    auto* items = scene.FindComponent<StaticItems>(true);
    auto* data = scene.FindComponent<DataManager>(true);
    auto* ui = scene.FindComponent<UIManager>(true);
    const auto* gm = scene.FindComponent<GameManager>(true);
    if (canvas == nullptr || items == nullptr || data == nullptr) return;
    if (items->carVinyls.empty()) items->carVinyls = Vinyls::Build();

    // The name the achievements screen's behaviour gives the garage.
    SceneObject& garage = scene.CreateObject("customizePanel");
    garage.Xform().SetPosition(kGaragePlace);
    garage.Xform().SetEulerAngles({0, kGarageYaw, 0});
    garage.createWhileInactive = true;  // its Instance is there before the garage first opens
    auto& menu = garage.AddComponent<CarMenuCameraController>();
    auto& unlock = garage.AddComponent<UnlockCars>();

    GarageBuilders::Showroom room = GarageBuilders::BuildShowroom(
        scene, garage, gm != nullptr ? gm->singlePlayerCars : std::vector<Template>{});
    GarageBuilders::Screen s =
        GarageBuilders::BuildScreen(scene, *canvas, data->allColors, items->carVinyls);
    s.colorPanel->createWhileInactive = true;
    auto& paint = s.colorPanel->AddComponent<CustomizeCarScript>();
    for (const auto& b : s.colorPresets)
        paint.presets.emplace_back(b ? &b->Object() : nullptr);
    for (const auto& b : s.vinylPresets)
        paint.presets.emplace_back(b ? &b->Object() : nullptr);
    paint.img_PresetSelected = s.img_PresetSelected;

    items->commonCars = CarIndex::Slice(room.cars, CarIndex::Category::Common);
    items->rareCars = CarIndex::Slice(room.cars, CarIndex::Category::Rare);
    items->epicCars = CarIndex::Slice(room.cars, CarIndex::Category::Epic);
    items->rewardCars = CarIndex::Slice(room.cars, CarIndex::Category::Special);

    unlock.allCommonCars = items->commonCars;
    unlock.allRareCars = items->rareCars;
    unlock.allEpicCars = items->epicCars;
    unlock.lockedCarIcons = room.lockedCarIcons;
    unlock.txt_prizeText = s.txt_prizeText;
    unlock.adsPanel = s.adsPanel;
    unlock.btn_UnlockCar =
        Handle<SceneObject>(s.btn_UnlockCar.Get() ? &s.btn_UnlockCar->Object() : nullptr);

    menu.carsCamera = room.carsCamera;
    menu.mainCustomizePanel = s.mainCustomizePanel;
    if (ui != nullptr) {
        ui->allCarPanel = s.allCarPanel;
        ui->customizePanel = Handle<SceneObject>(garage);
        ui->coinTexts.push_back(s.txt_CoinAmount);
    }
    menu.colorPanel = s.colorPanel;
    menu.txt_carCategory = s.txt_carCategory;
    menu.txt_CoinAmount = s.txt_CoinAmount;
    menu.useButton = s.useButton;
    menu.useButtonColor = GarageBuilders::kUseColor;
    menu.lockedButtonColor = GarageBuilders::kLockedColor;
    menu.customizeButton = s.customizeButton;
    menu.unlockSound = Handle<AudioSource>(
        room.unlockSound ? room.unlockSound->GetComponent<AudioSource>() : nullptr);
    menu.unlockCars = Handle<UnlockCars>(unlock);
    menu.txt_PlayerName = s.txt_PlayerName;
    menu.unlockCarParticle = room.unlockCarParticle;
    menu.img_UnlockEffect = s.img_UnlockEffect;
    menu.btn_UnlockCar = s.btn_UnlockCar;
    menu.test = 1.0f;  // enough for the car to rise clear of the paint presets
    menu.allCarPanel = s.allCarPanel;
    menu.txt_UseButton = s.txt_UseButton;
    menu.txt_CarNumber = s.txt_CarNumber;
    menu.btn_PreviousCar = s.btn_PreviousCar;
    menu.btn_NextCar = s.btn_NextCar;
    menu.btn_PreviousCategory = s.btn_PreviousCategory;
    menu.btn_NextCategory = s.btn_NextCategory;

    const Handle<UIManager> click(ui);
    const Handle<CarMenuCameraController> m(menu);
    using Menu = CarMenuCameraController;
    // The previous buttons pass 1 and the next buttons 0.
    Bind(s.btn_PreviousCar, click, Call(m, &Menu::OnClickPreviousNextButton, 1));
    Bind(s.btn_NextCar, click, Call(m, &Menu::OnClickPreviousNextButton, 0));
    Bind(s.btn_PreviousCategory, click, Call(m, &Menu::OnClickPreviousNextButtonVertical, 1));
    Bind(s.btn_NextCategory, click, Call(m, &Menu::OnClickPreviousNextButtonVertical, 0));
    Bind(s.useButton, click, Call(m, &Menu::OnClickUseButton));
    Bind(s.customizeButton, click, Call(m, &Menu::OnClickCustomizeButton));
    Bind(s.btn_Done, click, Call(m, &Menu::OnClickDoneButton));
    Bind(s.btn_Back, click, Call(m, &Menu::OnClickBackToHome));
    const Handle<SceneObject> ads = s.adsPanel;
    Bind(s.btn_UnlockCar, click,
         [buy = Call(Handle<UnlockCars>(unlock), &UnlockCars::UnlockCar), ads] {
             buy();
             // Short of coins: the ads panel offers a video, so one is asked for as it opens.
             if (SceneObject* panel = ads.Get(); panel != nullptr && panel->ActiveSelf()) {
                 if (AdsManager* a = AdsManager::Instance) a->RequestRewardVideo();
             }
         });
    const Handle<CustomizeCarScript> p(paint);
    for (std::size_t i = 0; i < s.colorPresets.size(); ++i)
        Bind(s.colorPresets[i], click,
             Call(p, &CustomizeCarScript::OnClickColorPreset, static_cast<int>(i)));
    for (std::size_t i = 0; i < s.vinylPresets.size(); ++i)
        Bind(s.vinylPresets[i], click,
             Call(p, &CustomizeCarScript::OnClickVinylPreset, static_cast<int>(i)));
    Bind(s.btn_WatchVideo, click, [] {
        if (AdsManager* a = AdsManager::Instance) a->ShowRewardingAds();
    });
    if (auto* a = scene.FindComponent<AdsManager>(true)) a->txt_VideoStatus = s.txt_VideoStatus;
    Bind(s.btn_CloseAds, click, [ads] {
        if (SceneObject* o = ads.Get()) o->SetActive(false);
    });

    if (SceneObject* home = screens.homeView.Get()) {
        if (Transform* b = home->Xform().Find("btn_Garage")) {
            if (auto* button = b->Object().GetComponent<Button>()) {
                button->AddListener(Call(m, &Menu::OpenGarage)).Detach();
            }
        }
    }
    garage.SetActive(false);
}

}  // namespace korvex
