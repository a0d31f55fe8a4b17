#pragma once

#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/scene/Template.h"
#include "core/ui/Widgets.h"

namespace korvex {

class GameManager;
class TutorialController;

// The first launch's guided tutorial, on the tutorial screen: an intro, a short demonstration
// drive, a steering practice, a fuel practice and a speed-pickup practice, then an end panel
// whose button hands the game to the home screen. Each explanation is a panel whose button the
// player taps to continue; a black overlay fades in and out to hide the changes between stages.
class TutorialView : public Behaviour {
public:
    // Set by the scene.
    Template tutorialCar;             // carries a TutorialController
    Handle<GameManager> gameManager;  // its spawnPositions
    Handle<Button> button_intro;
    Handle<Button> button_controls;
    Handle<Button> button_fuel;
    Handle<Button> button_speedModifier;
    Handle<Button> button_endTutorial;
    Handle<Image> image_background;
    Handle<Image> image_blackFade;
    Handle<Text> text_intro;
    Handle<Text> text_fuel;
    Handle<Text> text_speedModifier;
    Handle<Text> text_speedModifier2;
    Handle<Image> image_speedUp;
    Handle<Image> image_speedDown;
    Handle<Text> text_tapToContinueIntro;
    Handle<Text> text_tapToContinueControls;
    Handle<Text> text_tapToContinueFuel;
    Handle<Text> text_tapToContinueSpeedModifier;
    Handle<SceneObject> tutorialProps;
    Handle<SceneObject> fuelParent;
    Handle<SceneObject> speedParent;

    // The panels' buttons locked, the car created, the intro shown and its sequence started.
    void OnCreate() override;
    // Leaving early (the skip button) takes the car and the props along.
    void OnDestroy() override;
    // Enter, Space and a gamepad's A move on as a tap does, on the panel that shows.
    void Tick() override;

    // The car at a random spawn point, standing still until a stage enables it.
    void CreatePlayer();

    // The panels' buttons; each takes one tap, while its button is interactable.
    void OnIntroButtonClicked();
    void OnControlsButtonClicked();
    void OnFuelButtonClicked();
    void OnSpeedModifierButtonClicked();
    // Hands the game to the home screen.
    void OnEndTutorialButtonClicked();

    // A second car and the game time frozen at the intro; nothing calls it.
    void StartTutorial();

    // The tutorial car, while there is one.
    SceneObject* Player() const { return player.Get(); }
    TutorialController* Car() const;

private:
    Routine IntroSequence();
    Routine IntroToControls();
    Routine Wait10SecondsForControl();
    Routine ControlsToFuel();
    Routine FuelSequence();
    Routine Wait10SecondsForFuel();
    Routine FuelToSpeedModifier();
    Routine SpeedModifierSequence();
    Routine Wait10SecondsForSpeedModifiers();
    Routine SpeedModifierToEnd();
    // Endlessly grows the hint from scale 1 to 1.5 and back, a second each way.
    Routine TapTextScaleEffect(Handle<SceneObject> hint);

    // The overlay from clear toward black, a second unless `limit` cuts it short (the fraction
    // is the elapsed seconds either way), and from black back to clear in a second.
    Routine FadeToBlack(float limit = 1);
    Routine FadeFromBlack();
    // Texts and pictures appearing from alpha 0 to 1 in their own colour, over 2 seconds.
    Routine FadeIn(Handle<Graphic> a, Handle<Graphic> b = {}, Handle<Graphic> c = {},
                   Handle<Graphic> d = {});
    // Makes a panel's button interactable, fades its tap hint in and starts the hint's pulse.
    Routine OfferTap(Handle<Button> button, Handle<Text> hint);
    // The car's component switched on at speed 15, or off.
    void DriveCar(bool drive);
    // The arena's cells switched off, as at the end of a match.
    void HideArena();

    Handle<SceneObject> player;
};

}  // namespace korvex
