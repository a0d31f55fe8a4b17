#pragma once

#include <memory>
#include <vector>

#include "content/UiPalette.h"
#include "core/scene/Handle.h"
#include "core/scene/Scene.h"
#include "core/scene/Template.h"
#include "core/ui/Widgets.h"

// The pieces of the garage part of the game scene, built by GarageLayout.cpp.
namespace korvex::GarageBuilders {

// The use button: green for USE and IN USE, a locked car's LOCKED in slate with no green at all.
inline constexpr Color kUseColor = UiPalette::kGreen;
inline constexpr Color kLockedColor{0.36f, 0.30f, 0.34f, 1};

struct Showroom {
    std::vector<Handle<SceneObject>> cars;            // by car index
    std::vector<Handle<SceneObject>> lockedCarIcons;  // by car index
    Handle<SceneObject> carsCamera;
    Handle<SceneObject> unlockCarParticle;
    Handle<SceneObject> unlockSound;
};
// Under the garage's world object: the camera, one floor per category, the 46 cars made from
// the match's car templates (shown only: nothing of them drives), their lock icons, the unlock
// burst and its sound.
Showroom BuildShowroom(Scene& scene, SceneObject& garage, const std::vector<Template>& cars);

struct Screen {
    Handle<SceneObject> allCarPanel;
    Handle<SceneObject> mainCustomizePanel;
    Handle<SceneObject> colorPanel;
    Handle<SceneObject> adsPanel;
    Handle<Text> txt_carCategory;
    Handle<Text> txt_CarNumber;
    Handle<Text> txt_CoinAmount;
    Handle<Text> txt_prizeText;
    Handle<Text> txt_VideoStatus;  // the ads panel's word on the video
    Handle<Text> txt_UseButton;
    Handle<InputField> txt_PlayerName;
    Handle<Image> img_UnlockEffect;
    // Buttons by name: btn_Back, btn_PreviousCar, btn_NextCar, btn_PreviousCategory,
    // btn_NextCategory, useButton, customizeButton, btn_UnlockCar, btn_Done, btn_WatchVideo,
    // btn_CloseAds, btn_Color_0.. and btn_Vinyl_0..
    Handle<Button> btn_Back, btn_PreviousCar, btn_NextCar, btn_PreviousCategory, btn_NextCategory;
    Handle<Button> useButton, customizeButton, btn_UnlockCar, btn_Done;
    Handle<Button> btn_WatchVideo, btn_CloseAds;
    std::vector<Handle<Button>> colorPresets;
    std::vector<Handle<Button>> vinylPresets;
    Handle<SceneObject> img_PresetSelected;
};
// The garage's screen under the canvas, switched off: the browse panel, the paint panel with
// a preset per colour and per vinyl, the ads panel and the full-screen unlock flash on top.
Screen BuildScreen(Scene& scene, SceneObject& canvas, const std::vector<Color>& colors,
                   const std::vector<TexturePtr>& vinyls);

}  // namespace korvex::GarageBuilders
