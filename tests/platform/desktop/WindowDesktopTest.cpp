// The desktop game as a player without a mouse has it, in the window under Xvfb: the focus ring
// on every screen, the keyboard (its bindings changed in the settings screen and kept in the
// config file), pause by Escape and by the window's focus loss, the result card, and a gamepad
// made with SDL's virtual joystick API. The pictures stay in <build>/artifacts/.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "content/GameScene.h"
#include "core/scene/Scene.h"
#include "core/services/SettingKeys.h"
#include "driving/SinglePlayerController.h"
#include "frontend/PauseView.h"
#include "match/UIManager.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/PictureChecks.h"
#include "platform/desktop/PngWriter.h"
#include "platform/desktop/SdlEvents.h"
#include "platform/posix/ConfigFile.h"
#include "platform/posix/ConfigFileStore.h"
#include "platform/posix/PosixFileStore.h"
#include "profile/EmbeddedAssets.h"
#include "support/ScratchDir.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using testing::Rgb;

constexpr double kKeyDt = 1.0 / 20;
constexpr Rgb kRingGold{255, 204, 41};

std::string BuildDefaults() {
    auto text = FindEmbeddedAsset("settings.toml");
    return text ? std::string(*text) : std::string();
}

std::string ReadConfig(const fs::path& p) {
    std::stringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
}

// The whole game in a 1280 x 720 window on a data directory and a config file of its own, fed
// with the desktop's events.
struct KeyboardWindowGame {
    test::ScratchDir dir{"window-desktop"};
    fs::path config = fs::path(dir.Path()) / "config" / "korvex.toml";
    fs::path artifacts = fs::path(KORVEX_BUILD_DIR) / "artifacts";
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();
    std::unique_ptr<Scene> scene;
    std::unique_ptr<DesktopApp> app;

    KeyboardWindowGame() {
        fs::create_directories(artifacts);
        if (auto parsed = ParseConfig(BuildDefaults(), "settings.toml")) settings->Merge(*parsed);
        scene = std::make_unique<Scene>(
            SceneConfig{std::make_shared<PosixFileStore>((fs::path(dir.Path()) / "data").string()),
                        5, settings});
        scene->UserSettings().SetStore(
            std::make_shared<ConfigFileStore>(config.string(), BuildDefaults()));
        RunningSceneScope running(*scene);
        BuildGameScene(*scene);
        app = std::make_unique<DesktopApp>(*scene, DesktopOptions{});
    }
    ~KeyboardWindowGame() {
        app.reset();  // the window goes before the scene
        scene.reset();
    }
    bool Open() { return static_cast<bool>(app->Open()); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            app->Frame(true, kKeyDt);
    }
    void Seconds(double s) { Frames(static_cast<int>(std::ceil(s / kKeyDt))); }
    void Key(SDL_Keycode key) {
        test::PushKey(true, key);
        Frames(1);
        test::PushKey(false, key);
        Frames(1);
    }
    SceneObject* Find(const std::string& name) { return scene->Find(name); }
    Rect RectOf(const std::string& name) {
        Rect r;
        SceneObject* o = Find(name);
        EXPECT_NE(o, nullptr) << name;
        if (o != nullptr) {
            EXPECT_TRUE(scene->Ui().ScreenRectOf(*o, scene->GetScreen(), r)) << name;
        }
        return r;
    }
    void Click(const std::string& name) {
        const Vec2 c = RectOf(name).Centre();
        test::PushMouse(true, static_cast<int>(c.x), static_cast<int>(c.y));
        Frames(1);
        test::PushMouse(false, static_cast<int>(c.x), static_cast<int>(c.y));
        Frames(2);
    }
    std::string Focus() {
        const Selectable* s = scene->Ui().KeyFocus();
        return s != nullptr ? s->Object().name : "none";
    }
    bool Active(const std::string& name) {
        SceneObject* o = scene->FindIncludingInactive(name);
        return o != nullptr && o->ActiveInHierarchy();
    }
    UIManager::Screen Showing() {
        RunningSceneScope running(*scene);
        return UIManager::Instance->Showing();
    }
    // The picture of the last frame, kept as an artifact; with the focus ring, checked to be
    // drawn in gold around the focused widget.
    std::optional<CapturedImage> Picture(const std::string& name, bool ring = false) {
        auto img = app->Capture();
        EXPECT_TRUE(img) << name;
        if (!img) return img;
        EXPECT_TRUE(PngWriter::WriteFile(*img, (artifacts / name).string())) << name;
        if (ring) {
            const Selectable* s = scene->Ui().KeyFocus();
            EXPECT_NE(s, nullptr) << name;
            Rect r;
            if (s != nullptr && scene->Ui().ScreenRectOf(s->Object(), scene->GetScreen(), r)) {
                // The ring's top bar runs 7 pixels over the widget, its left one 7 beside it.
                const auto gold = [](Rgb p) {
                    return std::abs(p.r - kRingGold.r) + std::abs(p.g - kRingGold.g) +
                               std::abs(p.b - kRingGold.b) <
                           40;
                };
                EXPECT_GT(testing::Count(*img, r.Centre().x, r.y - 7, 2, gold), 8)
                    << name << ": the ring's top";
                EXPECT_GT(testing::Count(*img, r.x - 7, r.Centre().y, 2, gold), 8)
                    << name << ": the ring's left";
            }
        }
        return img;
    }
    float Heading() {
        RunningSceneScope running(*scene);
        const auto* car = scene->FindComponent<SinglePlayerController>();
        return car != nullptr ? car->Xform().EulerAngles().y : NAN;
    }
};

TEST(WindowDesktop, TheKeyboardReachesEveryScreenWithTheRingAndKeepsItsBindings) {
    KeyboardWindowGame g;
    ASSERT_TRUE(g.Open());
    g.Frames(2);
    // The first launch's tutorial: its panel is a button too.
    g.Seconds(3.2);
    g.Key(SDLK_TAB);
    EXPECT_EQ(g.Focus(), "button_endTutorial") << "the skip button, not the panel";
    g.Picture("focus_tutorial.png", true);
    g.Click("button_endTutorial");
    g.Seconds(2.5);
    ASSERT_EQ(g.Showing(), UIManager::Screen::Home);

    g.Key(SDLK_DOWN);
    EXPECT_EQ(g.Focus(), "btn_PlayOnline");
    g.Picture("focus_home.png", true);
    struct Page {
        const char* opens;
        const char* picture;
    };
    for (const Page& p : {Page{"btn_Help", "focus_help.png"}, Page{"btn_About", "focus_about.png"},
                          Page{"btn_Achievements", "focus_achievements.png"},
                          Page{"btn_Share", "focus_share.png"}}) {
        SCOPED_TRACE(p.opens);
        g.Click(p.opens);
        g.Seconds(0.3);
        g.Key(SDLK_TAB);
        g.Picture(p.picture, true);
        g.Key(SDLK_ESCAPE);
        g.Seconds(1.2);
        EXPECT_EQ(g.Showing(), UIManager::Screen::Home);
    }
    g.Click("btn_Garage");
    g.Seconds(1);
    g.Key(SDLK_TAB);
    EXPECT_EQ(g.Focus(), "customizeButton") << "USE is off for the car in use";
    g.Picture("focus_garage.png", true);
    g.Key(SDLK_ESCAPE);
    g.Seconds(2.5);
    g.Key(SDLK_ESCAPE);
    ASSERT_TRUE(g.Active("quitPanel"));
    g.Key(SDLK_TAB);
    EXPECT_EQ(g.Focus(), "btn_QuitCancel");
    g.Picture("focus_quit.png", true);
    g.Key(SDLK_RETURN);
    EXPECT_FALSE(g.Active("quitPanel"));

    // The settings: a toggle and a new key for steering left, both in the config file at once.
    g.Click("btn_Settings");
    ASSERT_TRUE(g.Active("settingsPanel"));
    g.Key(SDLK_TAB);
    EXPECT_EQ(g.Focus(), "btn_MusicDown");
    g.Picture("settings.png", true);
    g.Click("btn_Vsync");
    g.Click("btn_Binding_0");
    g.Key(SDLK_j);
    const std::string text = ReadConfig(g.config);
    EXPECT_NE(text.find("vsync = false\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# Keys by the keyboard's names"), std::string::npos) << "documented";
    EXPECT_NE(text.find("steer_left = \"J\"\n"), std::string::npos) << text;
    g.Key(SDLK_ESCAPE);
    EXPECT_FALSE(g.Active("settingsPanel"));

    // A solo run from the keyboard; J steers left now, Left only moves in the menus.
    g.Key(SDLK_DOWN);
    g.Key(SDLK_DOWN);
    ASSERT_EQ(g.Focus(), "btn_PlaySolo");
    g.Key(SDLK_RETURN);
    g.Frames(3);
    ASSERT_EQ(g.Showing(), UIManager::Screen::Match);
    const float straight = g.Heading();
    test::PushKey(true, SDLK_j);
    g.Seconds(0.5);
    test::PushKey(false, SDLK_j);
    g.Frames(1);
    EXPECT_GT(std::fabs(g.Heading() - straight), 5.0f) << "J steers";

    g.Key(SDLK_ESCAPE);
    ASSERT_TRUE(g.Active("pausePanel"));
    g.Key(SDLK_DOWN);
    EXPECT_EQ(g.Focus(), "btn_Resume");
    g.Picture("pause_panel.png", true);
    g.Key(SDLK_ESCAPE);
    EXPECT_FALSE(g.Active("pausePanel"));
    test::PushFocus(false);
    g.Frames(2);
    EXPECT_TRUE(g.Active("pausePanel")) << "the focus loss pauses";
    test::PushFocus(true);
    g.Frames(2);
    EXPECT_TRUE(g.Active("pausePanel"));

    // Two seconds more, then LEAVE RUN, and the result card on the home screen: the first run
    // that scores is a personal best.
    g.Key(SDLK_ESCAPE);
    g.Seconds(2);
    g.Key(SDLK_ESCAPE);
    ASSERT_TRUE(g.Active("pausePanel"));
    g.Key(SDLK_DOWN);
    g.Key(SDLK_DOWN);
    g.Key(SDLK_DOWN);
    ASSERT_EQ(g.Focus(), "btn_LeaveRun");
    g.Key(SDLK_RETURN);
    g.Seconds(3.5);
    ASSERT_EQ(g.Showing(), UIManager::Screen::Home);
    ASSERT_TRUE(g.Active("resultCard"));
    EXPECT_TRUE(g.Active("img_PersonalBest"));
    g.Seconds(2.2);
    g.Key(SDLK_DOWN);
    EXPECT_EQ(g.Focus(), "btn_ResultOk");
    g.Picture("result_card.png", true);
    g.Key(SDLK_RETURN);
    EXPECT_FALSE(g.Active("resultCard"));

    // F11 switches the window mode and keeps it, as the settings screen's WINDOW does.
    g.Key(SDLK_F11);
    EXPECT_EQ(g.scene->GetSettings().String(SettingKeys::kWindowMode), SettingKeys::kFullscreen);
    EXPECT_NE(ReadConfig(g.config).find("window_mode = \"fullscreen\""), std::string::npos);
    g.Key(SDLK_F11);
    EXPECT_EQ(g.scene->GetSettings().String(SettingKeys::kWindowMode), SettingKeys::kWindowed);
}

// A controller made with SDL's virtual joystick API: plugged in while the game runs, its d-pad
// and A play the menus, its stick steers past the dead zone only, Start and B pause and resume,
// and it goes as it came.
TEST(WindowDesktop, AVirtualGamepadPlaysTheMenusSteersAndPauses) {
    KeyboardWindowGame g;
    ASSERT_TRUE(g.Open());
    g.Frames(2);
    g.Click("button_endTutorial");
    g.Seconds(2.5);

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Korvex test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    g.Frames(2);
    auto button = [&](SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(pad, b, 1);
        g.Frames(2);
        SDL_JoystickSetVirtualButton(pad, b, 0);
        g.Frames(2);
    };

    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(g.Focus(), "btn_PlayOnline");
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(g.Focus(), "btn_PlaySolo");
    button(SDL_CONTROLLER_BUTTON_A);
    g.Frames(2);
    ASSERT_EQ(g.Showing(), UIManager::Screen::Match);

    // Inside the dead zone the car keeps straight; past it the stick steers as a key does.
    float before = g.Heading();
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 8000);
    g.Seconds(0.5);
    EXPECT_NEAR(g.Heading(), before, 0.01f) << "a quarter of the way is no steering";
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    g.Seconds(0.5);
    EXPECT_GT(std::fabs(g.Heading() - before), 5.0f);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    g.Frames(2);

    button(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(g.Active("pausePanel"));
    button(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(g.Active("pausePanel")) << "B is back: RESUME";

    // The gamepad switched off in the settings is not heard; unplugged, it is let go.
    {
        RunningSceneScope running(*g.scene);
        Settings off;
        off.Set(SettingKeys::kGamepad, false);
        ASSERT_TRUE(g.scene->UserSettings().Change(off));
    }
    button(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(g.Active("pausePanel"));
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 30000);
    SDL_JoystickClose(pad);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    g.Frames(3);
    before = g.Heading();
    g.Seconds(0.3);
    EXPECT_NEAR(g.Heading(), before, 0.01f) << "nothing holds the steering";
}

}  // namespace
}  // namespace korvex
