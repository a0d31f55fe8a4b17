#pragma once

#include <string>
#include <vector>

#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/services/Audio.h"
#include "core/Result.h"
#include "core/ui/ListenerToken.h"
#include "core/ui/Widgets.h"

namespace korvex {

// The screens manager: the one owner of the top-level screens (every other part asks it to show
// one, and can ask which one shows), home texts, the music setting, the connection indicator and
// the button click sound.
class UIManager : public Behaviour {
public:
    static constexpr InstanceSlot<UIManager> Instance{};

    // The screens the player moves between; one shows at a time. The about page, the help panel
    // and the achievements screen take the home screen's place over its background.
    enum class Screen { Home, Match, Tutorial, Garage, Achievements, About, Help };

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
    const std::string bs = "Best Score : ";
    const std::string ls = "Last Score : ";
    Handle<AudioSource> buttonSound;
    bool isConnecting = false;
    // The other screens' objects.
    Handle<SceneObject> achievementView;
    Handle<SceneObject> aboutUsView;
    Handle<SceneObject> helpPanel;
    Handle<SceneObject> allCarPanel;
    Handle<SceneObject> customizePanel;  // the garage's showroom, with its manager
    // Every coin count the screens keep besides txt_CoinAmount (the garage's).
    std::vector<Handle<Text>> coinTexts;

    void OnCreate() override;
    void OnDestroy() override;
    void OnFirstFrame() override;
    void Tick() override;

    void UpdateScoresText();
    // Writes the profile's coins into the home screen's count and every one of coinTexts.
    void UpdateCoinTexts();
    void OnClickMusicButton();
    void PlaySound();
    // The name field's edit has ended: the name is saved at once.
    void SaveName();

    // The volumes of the settings screen, 0..100. The music button agrees with the music's:
    // off, it reads 0; setting 0 switches the button off, and any other volume on again (the
    // button on brings back the last volume).
    int MusicVolume() const;
    int EffectsVolume() const;
    // False when the settings could not be kept (they hold for this run).
    Result<void> SetMusicVolume(int volume);
    Result<void> SetEffectsVolume(int volume);

    // Switches from the screen that shows to `to`, in the order the game gives for that way.
    void Show(Screen to);
    Screen Showing() const { return showing_; }
    // The tutorial's fuel and speed practices put the game view's heads-up display over it.
    void ShowTutorialHud();

private:
    void UpdateMusicValue();
    // The channels' volumes from the settings.
    void ApplyVolumes();
    // The music's volume to come back at, 1..100.
    int StoredMusicVolume() const;
    ListenerToken settingsListener_;
    // The page shown in the home screen's place, if `screen` is one.
    const Handle<SceneObject>* PageOf(Screen screen) const;

    Screen showing_ = Screen::Home;
};

}  // namespace korvex
