// The settings screen: volumes that agree with the home screen's music button, toggles, key
// bindings by pressing a key (a key already bound refused), every change kept by the settings
// service's store.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/services/SettingKeys.h"
#include "frontend/FrontEndGame.h"
#include "frontend/SettingsView.h"
#include "match/UIManager.h"

namespace korvex {
namespace {

using test::FrontEndGame;

struct RecordingStore : SettingsStore {
    std::vector<Settings> saved;
    Result<void> Save(const Settings& changes) override {
        saved.push_back(changes);
        return Ok();
    }
};

struct SettingsGame : FrontEndGame {
    std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>();
    SettingsGame() {
        scene.UserSettings().SetStore(store);
        runner.Seconds(2.5);
        Press("btn_Settings");
    }
    std::string TextOf(const std::string& name) { return Named(name).GetComponent<Text>()->text; }
    void PressKeyNamed(const std::string& name) {
        runner.PressKeyNamed(name);
        runner.Frames(1);
    }
};

TEST(SettingsScreen, TheMusicVolumeAgreesWithTheHomeScreensMusicButton) {
    SettingsGame g;
    ASSERT_TRUE(g.Active("settingsPanel"));
    UIManager& ui = *UIManager::Instance;
    // A returning player of the tests has the music off: it reads 0.
    ASSERT_FALSE(g.Data().music);
    EXPECT_EQ(g.TextOf("txt_MusicVolume"), "0");
    g.Press("btn_MusicUp");
    EXPECT_TRUE(g.Data().music) << "a volume above 0 switches the music on";
    EXPECT_EQ(g.TextOf("txt_MusicVolume"), "10");
    EXPECT_EQ(g.scene.Audio().GlobalVolume(), 1);
    for (int i = 0; i < 6; ++i)
        g.Press("btn_MusicUp");
    EXPECT_EQ(ui.MusicVolume(), 70);
    EXPECT_FLOAT_EQ(g.scene.Audio().ChannelVolume(AudioChannel::Music), 0.7f);
    g.Back();

    // The home screen's button off: the volume reads 0 and every sound is silent, as always;
    // on again: the last volume.
    g.Press("btn_Music");
    EXPECT_EQ(ui.MusicVolume(), 0);
    EXPECT_EQ(g.scene.Audio().GlobalVolume(), 0);
    EXPECT_TRUE(g.Active("img_redSlash"));
    g.Press("btn_Music");
    EXPECT_EQ(ui.MusicVolume(), 70);
    EXPECT_EQ(g.scene.Audio().GlobalVolume(), 1);

    // Down to 0 in the settings: the button goes off, and the volume to come back at stays.
    g.Press("btn_Settings");
    for (int i = 0; i < 7; ++i)
        g.Press("btn_MusicDown");
    EXPECT_FALSE(g.Data().music);
    EXPECT_TRUE(g.Active("img_redSlash"));
    EXPECT_EQ(g.scene.GetSettings().Int(SettingKeys::kMusicVolume), 10);
    g.Press("btn_EffectsDown");
    EXPECT_EQ(g.TextOf("txt_EffectsVolume"), "90");
    EXPECT_FLOAT_EQ(g.scene.Audio().ChannelVolume(AudioChannel::Effects), 0.9f);
    ASSERT_FALSE(g.store->saved.empty());
    EXPECT_EQ(g.store->saved.back().Int(SettingKeys::kEffectsVolume), 90);
}

TEST(SettingsScreen, TogglesShowAndKeepTheirSetting) {
    SettingsGame g;
    struct Case {
        const char* button;
        const char* label;
        const char* key;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"btn_WindowMode", "btn_WindowModeLabel", SettingKeys::kWindowMode, "WINDOWED",
         "FULL SCREEN"},
        {"btn_Vsync", "btn_VsyncLabel", SettingKeys::kVsync, "ON", "OFF"},
        {"btn_FrameRate", "btn_FrameRateLabel", SettingKeys::kShowFrameRate, "OFF", "ON"},
        {"btn_Gamepad", "btn_GamepadLabel", SettingKeys::kGamepad, "ON", "OFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(g.TextOf(c.label), c.before);
        g.Press(c.button);
        EXPECT_EQ(g.TextOf(c.label), c.after);
        ASSERT_FALSE(g.store->saved.empty());
        EXPECT_TRUE(g.store->saved.back().Has(c.key));
    }
    EXPECT_TRUE(g.Active("txt_FrameRate")) << "the display shows at once";
    g.runner.PressKey(Key::F3);
    g.runner.Frames(1);
    EXPECT_FALSE(g.Active("txt_FrameRate")) << "F3 switches it too";
    EXPECT_EQ(g.TextOf("btn_FrameRateLabel"), "OFF") << "and the screen agrees";
}

TEST(SettingsScreen, AKeyIsBoundByPressingItAndAKeyAlreadyBoundIsRefused) {
    SettingsGame g;
    EXPECT_EQ(g.TextOf("btn_Binding_0Label"), "Left");
    EXPECT_EQ(g.TextOf("btn_Binding_4Label"), "Escape");
    g.Press("btn_Binding_0");
    EXPECT_EQ(g.TextOf("btn_Binding_0Label"), "Press a key");
    g.PressKeyNamed("J");
    EXPECT_EQ(g.TextOf("btn_Binding_0Label"), "J");
    EXPECT_EQ(g.scene.GetSettings().String(SettingKeys::kSteerLeft), "J");
    EXPECT_EQ(g.store->saved.back().String(SettingKeys::kSteerLeft), "J");

    struct Refusal {
        const char* key;
        const char* message;
    };
    for (const Refusal& r : {Refusal{"D", "D is already bound to STEER RIGHT."},
                             Refusal{"f11", "f11 is the window's own key."}}) {
        g.Press("btn_Binding_4");
        g.PressKeyNamed(r.key);
        EXPECT_EQ(g.TextOf("txt_SettingsMessage"), r.message);
        EXPECT_EQ(g.TextOf("btn_Binding_4Label"), "Escape");
    }
    // Escape is a key to bind while one is awaited, not the way out of the screen.
    g.Press("btn_Binding_4");
    g.PressKeyNamed("P");
    g.Press("btn_Binding_4");
    g.runner.PressKey(Key::Back);
    g.PressKeyNamed("Escape");
    EXPECT_TRUE(g.Active("settingsPanel"));
    EXPECT_FALSE(g.Active("quitPanel"));
    EXPECT_EQ(g.TextOf("btn_Binding_4Label"), "Escape");
    // A gamepad's B (the back key without a keyboard key) leaves the binding as it was.
    g.Press("btn_Binding_1");
    g.runner.PressKey(Key::Back);
    g.runner.Frames(1);
    EXPECT_EQ(g.TextOf("btn_Binding_1Label"), "A");
    EXPECT_TRUE(g.Active("settingsPanel"));

    g.Press("btn_ResetKeys");
    EXPECT_EQ(g.scene.GetSettings().String(SettingKeys::kSteerLeft), "Left");
    EXPECT_EQ(g.TextOf("btn_Binding_0Label"), "Left");
    g.Back();
    EXPECT_FALSE(g.Active("settingsPanel"));
    EXPECT_FALSE(g.Active("quitPanel"));
}

}  // namespace
}  // namespace korvex
