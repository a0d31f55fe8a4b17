/*
 * Gathers the handles of the screens and home widgets in one published object. They are public, so
 * code outside the class can switch screens and fill texts; the class itself refreshes the score,
 * coin and music display and turns the connection indicator.
 */
#pragma once

#include <string>

#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/services/Audio.h"
#include "core/ui/Widgets.h"

namespace korvex {

// The screens manager: top-level screens, home texts, the music setting, the connection
// indicator and the button click sound.
class UIManager : public Behaviour {
public:
    static constexpr InstanceSlot<UIManager> Instance{};

    Handle<SceneObject> mainBackground;
    Handle<SceneObject> homeView;
    Handle<SceneObject> gameView;
    Handle<SceneObject> inGameCamera;
    Handle<SceneObject> connectingPanel;
    Handle<Text> txt_ConnectionStatus;
    Handle<SceneObject> img_Connecting;
    Handle<Button> btn_ConnectionFail;
    Handle<SceneObject> tutorialScreen;
    Handle<Image> img_GameOver;
    Handle<InputField> nameInputField;
    Handle<SceneObject> img_redSlash;
    Handle<Text> txt_CoinAmount;
    Handle<Text> bestScore;
    Handle<Text> lastScore;
    // Prefix only: a best score of 120 reads "Best Score : 120".
    const std::string bs = "Best Score : ";
    const std::string ls = "Last Score : ";
    Handle<AudioSource> buttonSound;
    // Tick turns the spinner while this is true; no method here sets it, so whoever starts or ends
    // a connection attempt does.
    bool isConnecting = false;

    void OnCreate() override;
    void OnDestroy() override;
    void OnFirstFrame() override;
    void Tick() override;

    void UpdateScoresText();
    void OnClickMusicButton();
    void PlaySound();

private:
    void UpdateMusicValue();
};

}  // namespace korvex
