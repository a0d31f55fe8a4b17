/*
 * Runs the tutorial as a chain of coroutines: intro, controls, fuel, speed modifiers, end. A
 * sequence swaps panels while the screen is black, fades back in and then either starts the next
 * sequence or calls OfferTap, which enables the panel's button. The click handler takes that tap
 * once and carries the chain on. The sequences share the car, the props and the black overlay, and
 * the car is enabled only for the drives between panels. Widgets and objects are held by handles
 * that are looked up and tested at each use, since they may be empty.
 */
#include "tutorial/TutorialView.h"

#include <vector>

#include "arena/GridManager.h"
#include "core/scene/Scene.h"
#include "match/GameManager.h"
#include "match/UIManager.h"
#include "profile/DataManager.h"
#include "tutorial/TutorialController.h"

namespace korvex {

namespace {

// Every fade of the tutorial: each frame adds the frame time times `rate` to the elapsed time and
// sets each widget's colour at that fraction (clamped to 0..1), until the elapsed time has
// reached `limit`. The end test comes before each step.
class Fade {
public:
    struct Track {
        Handle<Graphic> widget;
        Color from;
        Color to;
    };

    // The length in seconds is limit / rate: Appear's 0.5 and 1 make 2 seconds.
    Fade(std::vector<Track> tracks, float rate, float limit)
        : tracks_(std::move(tracks)), rate_(rate), limit_(limit) {}

    // The overlay to black or from it, a second unless `limit` says less; its colour channels
    // are always black.
    static Fade Overlay(const Handle<Image>& overlay, bool toBlack, float limit = 1) {
        const Color clear{0, 0, 0, 0}, black{0, 0, 0, 1};
        return Fade({{overlay, toBlack ? clear : black, toBlack ? black : clear}}, 1, limit);
    }

    // Texts and pictures appearing from alpha 0 to 1 in their own colour, over 2 seconds.
    static Fade Appear(const std::vector<Handle<Graphic>>& widgets) {
        // Empty handles are dropped, so FadeIn can pass fewer than four widgets. With no track
        // left the fade still takes its full time, and the sequence keeps its pace.
        std::vector<Track> tracks;
        for (const auto& w : widgets) {
            if (!w) continue;
            const Color c = w->color;
            tracks.push_back({w, c.WithAlpha(0), c.WithAlpha(1)});
        }
        return Fade(std::move(tracks), 0.5f, 1);
    }

    // Returns true for the step that reaches the limit too: at 0.25 s a frame and a limit of 1,
    // four calls return true and the fifth false. The last step can overshoot, so a limit of 0.2
    // at 0.15 s a frame ends at 0.3.
    bool Step(float dt) {
        if (elapsed_ >= limit_) return false;
        elapsed_ += dt * rate_;
        for (const Track& t : tracks_) {
            if (Graphic* g = t.widget.Get()) g->color = Color::Lerp(t.from, t.to, elapsed_);
        }
        return true;
    }

private:
    std::vector<Track> tracks_;
    float rate_;
    float limit_;
    float elapsed_ = 0;
};

constexpr float kCarSpeed = 15;
constexpr Vec3 kHintScale{1, 1, 1};
constexpr Vec3 kHintGrown{1.5f, 1.5f, 1.5f};

void SetActive(const Handle<SceneObject>& o, bool active) {
    if (SceneObject* obj = o.Get()) obj->SetActive(active);
}
template <class W>
void SetActive(const Handle<W>& widget, bool active) {
    if (W* w = widget.Get()) w->Object().SetActive(active);
}
void SetInteractable(const Handle<Button>& button, bool interactable) {
    if (Button* b = button.Get()) b->interactable = interactable;
}
// A panel's tap counts once: only while its button is interactable, which it then stops being.
bool TakeTap(const Handle<Button>& button) {
    Button* b = button.Get();
    if (b == nullptr || !b->interactable) return false;
    b->interactable = false;
    return true;
}

}  // namespace

void TutorialView::OnCreate() {
    // These four take no tap until OfferTap enables them, so a panel cannot be skipped while its
    // text is still appearing. The end panel's button is not in the list because no sequence calls
    // OfferTap for it.
    for (const auto* b : {&button_intro, &button_controls, &button_fuel, &button_speedModifier})
        SetInteractable(*b, false);
    CreatePlayer();
    SetActive(button_intro, true);
    StartRoutine(IntroSequence());
}

// Enter or Space clicks the first button that is interactable, active and pressable on the screen.
// Both keys are consumed before the click and the loop ends after it, so one press clicks one
// button.
void TutorialView::Tick() {
    Input& input = GetScene().GetInput();
    if (!input.KeyPressed(Key::Enter) && !input.KeyPressed(Key::Space)) return;
    for (const Handle<Button>* h : {&button_intro, &button_controls, &button_fuel,
                                    &button_speedModifier, &button_endTutorial}) {
        Button* b = h->Get();
        if (b == nullptr || !b->interactable || !b->Object().ActiveInHierarchy() ||
            !GetScene().Ui().CanPress(*b, GetScene().GetScreen()))
            continue;
        input.ConsumeKey(Key::Enter);
        input.ConsumeKey(Key::Space);
        b->Click();
        return;
    }
}

// Clears the car, the props and the arena cells, which SpeedModifierToEnd does only when the
// tutorial runs to its end.
void TutorialView::OnDestroy() {
    GetScene().Destroy(player.Get());
    GetScene().Destroy(tutorialProps.Get());
    HideArena();
}

// Null before the car is created and once it is gone; callers must test for it.
TutorialController* TutorialView::Car() const {
    SceneObject* car = player.Get();
    return car != nullptr ? car->GetComponent<TutorialController>() : nullptr;
}

void TutorialView::CreatePlayer() {
    const GameManager* gm = gameManager.Get();
    // Without a manager, a spawn point or a car to copy, no car is made. The panels still run
    // through, as each use of the car checks for it.
    if (gm == nullptr || gm->spawnPositions.empty() || !tutorialCar) return;
    // The upper bound must be exclusive here, because size() itself is not a valid index.
    const int index = GetScene().Rng().Range(0, static_cast<int>(gm->spawnPositions.size()));
    SceneObject& car = GetScene().Instantiate(
        tutorialCar, gm->spawnPositions[static_cast<std::size_t>(index)], Quat::Identity());
    player = Handle<SceneObject>(car);
    if (auto* c = car.GetComponent<TutorialController>()) {
        // Taken before the car has driven, so ResetPosition returns to the spawn point. The car
        // then stays disabled until DriveCar turns it on.
        c->originalPos = car.Xform().Position();
        c->SetEnabled(false);
    }
    // The arena's cells around the car, as in a match, so that its ground shows how it moves.
    if (GridManager* grid = gm->gridPlayer.Get()) grid->Init(car);
}

void TutorialView::HideArena() {
    if (const GameManager* gm = gameManager.Get()) {
        for (const auto& cell : gm->cells)
            SetActive(cell, false);
    }
}

void TutorialView::DriveCar(bool drive) {
    TutorialController* car = Car();
    if (car == nullptr) return;
    car->SetEnabled(drive);
    // Set at the start of each drive, because speed grows while driving and ResetPosition does not
    // restore it.
    if (drive) car->speed = kCarSpeed;
}

void TutorialView::OnIntroButtonClicked() {
    if (!TakeTap(button_intro)) return;
    StartRoutine(IntroToControls());
}

void TutorialView::OnControlsButtonClicked() {
    if (!TakeTap(button_controls)) return;
    // No fade is needed: IntroToControls has already hidden the background, so the arena is in
    // view behind this panel.
    SetActive(button_controls, false);
    DriveCar(true);
    StartRoutine(Wait10SecondsForControl());
}

void TutorialView::OnFuelButtonClicked() {
    if (!TakeTap(button_fuel)) return;
    // Done while the background still covers the arena; FuelSequence uncovers it.
    SetActive(tutorialProps, true);
    if (UIManager* ui = UIManager::Instance) ui->ShowTutorialHud();
    // Nobody to rank in the tutorial.
    if (GameManager* gm = gameManager.Get()) SetActive(gm->panel_LeaderBoard, false);
    StartRoutine(FuelSequence());
}

void TutorialView::OnSpeedModifierButtonClicked() {
    if (!TakeTap(button_speedModifier)) return;
    StartRoutine(SpeedModifierSequence());
}

void TutorialView::OnEndTutorialButtonClicked() {
    if (DataManager* data = DataManager::Instance) data->EndTutorial();
}

void TutorialView::StartTutorial() {
    CreatePlayer();
    GetScene().GetTime().timeScale = 0;
    SetActive(button_intro, true);
}

// Awaiting Run holds this routine until the fade is over, whereas StartRoutine launches the next
// one without waiting for it.
Routine TutorialView::IntroSequence() {
    co_await Run(FadeIn(text_intro));
    co_await Wait(1);
    StartRoutine(OfferTap(button_intro, text_tapToContinueIntro));
}

Routine TutorialView::IntroToControls() {
    co_await Run(FadeToBlack());
    SetActive(button_intro, false);
    SetActive(image_background, false);
    // A short preview: the car drives through the one-second fade and half a second more, then
    // stops for the controls panel.
    DriveCar(true);
    co_await Run(FadeFromBlack());
    co_await Wait(0.5);
    DriveCar(false);
    SetActive(button_controls, true);
    co_await Wait(1);
    StartRoutine(OfferTap(button_controls, text_tapToContinueControls));
}

Routine TutorialView::Wait10SecondsForControl() {
    // Together with the fade that follows, the practice drive lasts about 11 seconds.
    co_await Wait(10);
    StartRoutine(ControlsToFuel());
}

Routine TutorialView::ControlsToFuel() {
    co_await Run(FadeToBlack());
    // The car is stopped and put back only once the screen is black, so the jump to the start is
    // not seen.
    DriveCar(false);
    if (TutorialController* car = Car()) car->ResetPosition();
    SetActive(button_fuel, true);
    SetActive(button_controls, false);
    SetActive(image_background, true);
    co_await Run(FadeFromBlack());
    co_await Run(FadeIn(text_fuel));
    co_await Wait(1);
    StartRoutine(OfferTap(button_fuel, text_tapToContinueFuel));
}

Routine TutorialView::FuelSequence() {
    co_await Run(FadeToBlack());
    SetActive(image_background, false);
    SetActive(button_fuel, false);
    // The car at its practice speed before the heads-up display shows it.
    DriveCar(true);
    if (TutorialController* car = Car()) {
        car->SetUI();
        // The car still stands at its start here, so the fuel props are laid out around it
        // whichever spawn point was drawn.
        if (SceneObject* group = fuelParent.Get())
            group->Xform().SetPosition(car->Xform().Position());
    }
    co_await Run(FadeFromBlack());
    StartRoutine(Wait10SecondsForFuel());
}

Routine TutorialView::Wait10SecondsForFuel() {
    // Five seconds, whatever the name says. They begin after the fade from black, so with both
    // fades the drive lasts about 7 seconds.
    co_await Wait(5);
    StartRoutine(FuelToSpeedModifier());
}

Routine TutorialView::FuelToSpeedModifier() {
    co_await Run(FadeToBlack());
    SetActive(fuelParent, false);
    SetActive(image_background, true);
    SetActive(button_speedModifier, true);
    DriveCar(false);
    if (TutorialController* car = Car()) {
        car->ResetPosition();
        // Placed after the reset, so that the speed props surround the start and not the spot
        // where the last drive ended.
        if (SceneObject* group = speedParent.Get())
            group->Xform().SetPosition(car->Xform().Position());
    }
    co_await Run(FadeFromBlack());
    co_await Run(FadeIn(text_speedModifier, text_speedModifier2, image_speedUp, image_speedDown));
    co_await Wait(1);
    StartRoutine(OfferTap(button_speedModifier, text_tapToContinueSpeedModifier));
}

Routine TutorialView::SpeedModifierSequence() {
    co_await Run(FadeToBlack());
    SetActive(image_background, false);
    SetActive(button_speedModifier, false);
    DriveCar(true);
    // Counted from the black screen: 4 s of the 5 are in clear view.
    StartRoutine(Wait10SecondsForSpeedModifiers());
    co_await Run(FadeFromBlack());
}

Routine TutorialView::Wait10SecondsForSpeedModifiers() {
    // Also five seconds, but running alongside the fade from black.
    co_await Wait(5);
    StartRoutine(SpeedModifierToEnd());
}

Routine TutorialView::SpeedModifierToEnd() {
    // A light dim only, then a cut to black that clears onto the end panel.
    co_await Run(FadeToBlack(0.2f));
    GetScene().Destroy(tutorialProps.Get());
    GetScene().Destroy(player.Get());
    HideArena();
    SetActive(button_speedModifier, false);
    SetActive(button_endTutorial, true);
    SetActive(image_background, true);
    co_await Run(FadeFromBlack());
}

Routine TutorialView::FadeToBlack(float limit) {
    // Step runs before the wait, so the first change shows in the frame the fade begins, and each
    // later frame passes its own deltaTime.
    for (Fade fade = Fade::Overlay(image_blackFade, true, limit); fade.Step(GetTime().deltaTime);)
        co_await NextFrame();
}

Routine TutorialView::FadeFromBlack() {
    for (Fade fade = Fade::Overlay(image_blackFade, false); fade.Step(GetTime().deltaTime);)
        co_await NextFrame();
}

Routine TutorialView::FadeIn(Handle<Graphic> a, Handle<Graphic> b, Handle<Graphic> c,
                             Handle<Graphic> d) {
    for (Fade fade = Fade::Appear({a, b, c, d}); fade.Step(GetTime().deltaTime);)
        co_await NextFrame();
}

// The button is enabled first, so a tap counts before the hint has fully appeared. The handles are
// passed by value because a coroutine can outlive its caller's arguments.
Routine TutorialView::OfferTap(Handle<Button> button, Handle<Text> hint) {
    SetInteractable(button, true);
    // Started and not awaited, as the pulsing has no end of its own.
    if (hint) StartRoutine(TapTextScaleEffect(Handle<SceneObject>(hint->Object())));
    co_await Run(FadeIn(hint));
}

// Grows the hint for a second and shrinks it for a second, over and over, until its object is
// gone. At 0.25 s a frame the growing scales are 1.125, 1.25, 1.375 and 1.5.
Routine TutorialView::TapTextScaleEffect(Handle<SceneObject> hint) {
    for (;;) {
        for (const auto& [from, to] :
             {std::pair{kHintScale, kHintGrown}, {kHintGrown, kHintScale}}) {
            for (float elapsed = 0; elapsed < 1;) {
                elapsed += GetTime().deltaTime;
                // Looked up again after every wait, since the object may have been destroyed in
                // between.
                SceneObject* o = hint.Get();
                if (o == nullptr) co_return;
                o->Xform().SetLocalScale(Vec3::Lerp(from, to, elapsed));
                co_await NextFrame();
            }
        }
    }
}

}  // namespace korvex
