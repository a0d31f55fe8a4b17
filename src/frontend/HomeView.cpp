#include "frontend/HomeView.h"

#include "achievements/AchievementView.h"
#include "core/scene/Scene.h"
#include "core/time/Tween.h"
#include "profile/CarIndex.h"
#include "profile/DataManager.h"

namespace korvex {

namespace {
constexpr Vec3 kDoubleSize{2, 2, 2};
// Special achievement i gives special car 41 + i.
constexpr std::size_t kFirstSpecialCar =
    static_cast<std::size_t>(CarIndex::FirstOf(CarIndex::Category::Special));
}  // namespace

void HomeView::OnEnable() {
    for (const Handle<Image>* image :
         {&image_help, &image_settings, &image_achievement, &ach_Notifify, &image_sound,
          &image_profile, &image_profileIcon, &image_coinAmount, &image_coin, &image_logo,
          &image_inputField, &image_playOnlineButton, &image_playSoloButton, &image_changeSkin,
          &image_share, &image_about})
        SetAlphaToImage(*image, 0);
    for (const Handle<Text>* text :
         {&text_bestScore, &text_lastScore, &text_namePlaceHolder, &text_name, &text_coins})
        SetAlphaToImage(*text, 0);
    // The badge, the placeholder and the name keep their size.
    for (const Handle<Image>* image :
         {&image_help, &image_settings, &image_achievement, &image_sound, &image_profile,
          &image_profileIcon, &image_coinAmount, &image_coin, &image_logo, &image_inputField,
          &image_playOnlineButton, &image_playSoloButton, &image_changeSkin, &image_share,
          &image_about})
        SetScaleToTransform(*image);
    for (const Handle<Text>* text : {&text_bestScore, &text_lastScore, &text_coins})
        SetScaleToTransform(*text);
    StartRoutine(StartShowingUIOverTime());
    if (DataManager::Instance != nullptr) CheckAchievements();
}

void HomeView::OnFirstFrame() {
    if (AchievementView* view = achievementView.Get()) view->UpdateAchievements();
    // Looked at again here because OnEnable skips the badge while there is no data manager, and
    // the achievement view has just been updated.
    CheckAchievements();
}

void HomeView::Tick() {
    if (!GetScene().GetInput().KeyPressed(Key::Back)) return;
    // A page or a panel over the home screen has the key (its BACK took it, or it waits for a
    // key of its own); an open quit panel stays open.
    const Image* online = image_playOnlineButton.Get();
    const Button* play = online != nullptr ? online->Object().GetComponent<Button>() : nullptr;
    SceneObject* panel = quitPanel.Get();
    if (panel == nullptr) return;
    if (play != nullptr && !panel->ActiveSelf() &&
        !GetScene().Ui().CanPress(*play, GetScene().GetScreen()))
        return;
    panel->SetActive(true);
}

// The badge goes on at the first index with something to collect, and the search stops there; an
// index with nothing turns it off, so it ends off when none has. Special achievement 2, for
// example, counts as waiting while it is reached and playerCars[43] is still false.
void HomeView::CheckAchievements() {
    const DataManager* data = DataManager::Instance;
    SceneObject* badge = ach_Notifify ? &ach_Notifify->Object() : nullptr;
    if (data == nullptr || badge == nullptr) return;
    const AchievementsData& progress = data->myAchievements;
    const auto& cars = data->myData.playerCars;
    // A complete row's last coins wait to be collected too.
    for (std::size_t i = 0; i < progress.collectRewardCoins.size(); ++i) {
        const bool coinsWaiting = progress.collectRewardCoins[i] > 0;
        // A special achievement whose car has not been taken yet.
        const bool carWaiting = i < progress.specialAchievements.size() &&
                                progress.specialAchievements[i] && !cars[kFirstSpecialCar + i];
        if (coinsWaiting || carWaiting) {
            badge->SetActive(true);
            return;
        }
        badge->SetActive(false);
    }
}

void HomeView::QuitApplication() {
    if (DataManager* data = DataManager::Instance) {
        data->SaveProfile();
    }
    GetScene().GetLog().Info("quitting");
    GetScene().App().Quit();
}

void HomeView::SetAlphaToImage(const Handle<Image>& image, float targetAlpha) {
    if (Image* i = image.Get()) i->color = i->color.WithAlpha(targetAlpha);
}

void HomeView::SetAlphaToImage(const Handle<Text>& text, float targetAlpha) {
    if (Text* t = text.Get()) t->color = t->color.WithAlpha(targetAlpha);
}

void HomeView::SetScaleToTransform(const Handle<Image>& widget) {
    if (widget) widget->Xform().SetLocalScale(kDoubleSize);
}

void HomeView::SetScaleToTransform(const Handle<Text>& widget) {
    if (widget) widget->Xform().SetLocalScale(kDoubleSize);
}

template <class W>
void HomeView::Shrink(const Handle<W>& widget) {
    if (widget) StartRoutine(ToggleScaleOverTime(Handle<SceneObject>(widget->Object())));
}

Routine HomeView::StartShowingUIOverTime() {
    // The first frame shows the screen as it was reset; the fades count from the frame after,
    // not with the time of a frame that was under way before the screen appeared.
    co_await NextFrame();

    for (const Handle<Image>* image :
         {&image_help, &image_settings, &image_sound, &image_achievement, &ach_Notifify,
          &image_profile, &image_profileIcon, &image_coinAmount, &image_coin})
        StartRoutine(ToggleAlphaOverTime(*image));
    for (const Handle<Image>* image :
         {&image_help, &image_settings, &image_achievement, &image_sound, &image_profile,
          &image_profileIcon, &image_coinAmount, &image_coin})
        Shrink(*image);
    co_await Wait(waitTimer);

    StartRoutine(ToggleAlphaOverTime(image_logo));
    Shrink(image_logo);
    co_await Wait(waitTimer);

    StartRoutine(ToggleAlphaOverTime(text_bestScore, 1));
    StartRoutine(ToggleAlphaOverTime(text_lastScore, 1));
    Shrink(text_bestScore);
    Shrink(text_lastScore);
    co_await Wait(waitTimer);

    StartRoutine(ToggleAlphaOverTime(image_inputField));
    StartRoutine(ToggleAlphaOverTime(text_namePlaceHolder, 0.6f));
    StartRoutine(ToggleAlphaOverTime(text_name, 1));
    StartRoutine(ToggleAlphaOverTime(text_coins, 1));
    Shrink(image_inputField);
    Shrink(text_name);
    Shrink(text_coins);
    co_await Wait(waitTimer);

    StartRoutine(ToggleAlphaOverTime(image_playOnlineButton));
    Shrink(image_playOnlineButton);
    co_await Wait(waitTimer);

    for (const Handle<Image>* image :
         {&image_changeSkin, &image_playSoloButton, &image_share, &image_about})
        StartRoutine(ToggleAlphaOverTime(*image));
    for (const Handle<Image>* image :
         {&image_changeSkin, &image_playSoloButton, &image_share, &image_about})
        Shrink(*image);
}

// The fades and the shrink test for their end before each step, so the last step lands exactly
// on the target, also after a frame longer than the whole effect. (The effect's fraction is its
// elapsed share of uiEffectTimer, which, at one second, is the elapsed time itself.)
Routine HomeView::ToggleAlphaOverTime(Handle<Image> image) {
    // The handle is a by-value parameter because the coroutine outlives the call that started it;
    // a reference could dangle after the first suspension.
    if (!image) co_return;
    const Color initial = image->color;
    const Color target = initial.WithAlpha(1);
    for (Tween t(uiEffectTimer); t.Step(GetTime().deltaTime); co_await NextFrame()) {
        // Fetched anew at each step: if the widget goes during the fade, the remaining steps write
        // nothing.
        if (Image* i = image.Get()) i->color = t.Between(initial, target);
    }
}

Routine HomeView::ToggleAlphaOverTime(Handle<Text> text, float alpha) {
    if (!text) co_return;
    const Color initial = text->color;
    // The placeholder, for example, goes from the alpha of 0 set in OnEnable to 0.6; only the
    // alpha differs between the two colours.
    const Color target = initial.WithAlpha(alpha);
    for (Tween t(uiEffectTimer); t.Step(GetTime().deltaTime); co_await NextFrame()) {
        if (Text* x = text.Get()) x->color = t.Between(initial, target);
    }
}

Routine HomeView::ToggleScaleOverTime(Handle<SceneObject> widget) {
    if (!widget) co_return;
    // Starts from the scale the widget has now: one at 2 passes 1.5 halfway through uiEffectTimer
    // and ends at 1, while one already at 1 does not change.
    const Vec3 initial = widget->Xform().LocalScale();
    for (Tween t(uiEffectTimer); t.Step(GetTime().deltaTime); co_await NextFrame()) {
        if (SceneObject* w = widget.Get())
            w->Xform().SetLocalScale(t.Between(initial, Vec3::One()));
    }
}

}  // namespace korvex
