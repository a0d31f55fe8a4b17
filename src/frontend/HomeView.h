#pragma once

#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/ui/Widgets.h"

namespace korvex {

class AchievementView;

// The home screen: its staged intro, played every time the screen is shown, the notice badge
// on the achievements button while rewards wait, and the back key that opens the quit panel
// (when nothing stands over the home screen: a page, a panel with its own BACK).
class HomeView : public Behaviour {
public:
    Handle<Image> image_help;
    Handle<Image> image_settings;
    Handle<Image> image_sound;
    Handle<Image> image_achievement;
    Handle<Image> image_profile;
    Handle<Image> image_profileIcon;
    Handle<Image> image_coinAmount;
    Handle<Image> image_coin;
    Handle<Image> image_logo;
    Handle<Image> image_inputField;
    Handle<Image> image_playOnlineButton;
    Handle<Image> image_playSoloButton;
    Handle<Image> image_changeSkin;
    Handle<Image> image_share;
    Handle<Image> image_about;
    Handle<Text> text_bestScore;
    Handle<Text> text_lastScore;
    Handle<Text> text_namePlaceHolder;
    Handle<Text> text_name;
    Handle<Text> text_coins;
    Handle<Image> ach_Notifify;
    Handle<SceneObject> quitPanel;
    Handle<AchievementView> achievementView;

    void OnEnable() override;
    void OnFirstFrame() override;
    void Tick() override;

    // Lights the badge while coins wait on an achievement or a special car waits to be taken.
    void CheckAchievements();
    // Saves the profile and ends the game (the quit panel's confirm button).
    void QuitApplication();

private:
    void SetAlphaToImage(const Handle<Image>& image, float targetAlpha);
    void SetAlphaToImage(const Handle<Text>& text, float targetAlpha);
    void SetScaleToTransform(const Handle<Image>& widget);
    void SetScaleToTransform(const Handle<Text>& widget);
    Routine StartShowingUIOverTime();
    Routine ToggleAlphaOverTime(Handle<Image> image);
    Routine ToggleAlphaOverTime(Handle<Text> text, float alpha);
    Routine ToggleScaleOverTime(Handle<SceneObject> widget);
    template <class W>
    void Shrink(const Handle<W>& widget);

    // The pause between the stages of the intro.
    const double waitTimer = 0.2;
    // How long every fade and every shrink of the intro takes.
    const float uiEffectTimer = 1.0f;
};

}  // namespace korvex
