#include <algorithm>
#include <cmath>

#include "arena/ArenaGeometry.h"
#include "content/GameScene.h"
#include "content/SoundBank.h"
#include "content/UiBuilder.h"
#include "core/render/Camera.h"
#include "core/scene/Scene.h"
#include "core/services/Audio.h"
#include "match/UIManager.h"

namespace korvex {

using namespace UiBuilder;

namespace {

constexpr Color kPanel{0.05f, 0.07f, 0.12f, 0.72f};
constexpr Color kOnline{0.13f, 0.52f, 0.96f, 1};
constexpr Color kSolo{0.96f, 0.46f, 0.10f, 1};
constexpr Color kGarage{0.18f, 0.66f, 0.38f, 1};
constexpr Color kAchievements{0.56f, 0.32f, 0.86f, 1};
constexpr Color kShare{0.10f, 0.62f, 0.66f, 1};
constexpr Color kAbout{0.36f, 0.40f, 0.48f, 1};
constexpr Color kRound{0.24f, 0.30f, 0.42f, 1};

// The connection indicator: three quarters of a ring, so that its turning shows.
TexturePtr SpinnerSprite() {
    constexpr int kSize = 64;
    auto tex = std::make_shared<Texture>("spinner", kSize, kSize);
    const float c = (kSize - 1) * 0.5f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = x - c, dy = y - c;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float ring = std::clamp(std::min(d - 20.0f, 30.0f - d) + 0.5f, 0.0f, 1.0f);
            const float angle = std::atan2(dy, dx);  // -pi..pi
            const float fade = angle > 0.5f ? std::clamp((angle - 0.5f) / 2.0f, 0.0f, 1.0f) : 0.0f;
            tex->SetPixel(x, y, Color{1, 1, 1, ring * (1.0f - fade * 0.85f)});
        }
    }
    tex->Apply();
    tex->repeat = false;
    return tex;
}

// Adds the click sound to a button; every button of the screens plays it. The screens and their
// manager live as long as the scene, so their wiring keeps no tokens.
Button& WithClick(Button& button, UIManager& ui) {
    button.AddListener([&ui] { ui.PlaySound(); }).Detach();
    return button;
}

Button& RoundButton(Scene& scene, SceneObject& parent, const std::string& name,
                    const std::string& label, const RectSpec& layout) {
    Button& b = MakeButton(scene, parent, name, label, layout, kRound, 30);
    b.Object().GetComponent<Image>()->cornerRadius = layout.size.x * 0.5f;
    return b;
}

void BuildHome(Scene& scene, SceneObject& home, UIManager& ui, ScreenRefs& refs) {
    // Bars behind the top and bottom rows keep the texts readable over the backdrop.
    MakeImage(scene, home, "topBar", At({0.5f, 0}, {0, 0}, {1280, 92}, {0.5f, 0}), kPanel, false);
    MakeImage(scene, home, "bottomBar", At({0.5f, 1}, {0, 0}, {1280, 104}, {0.5f, 1}), kPanel,
              false);

    InputField& name = MakeInputField(scene, home, "nameInputField", "Enter your name",
                                      At({0, 0}, {24, 18}, {380, 56}, {0, 0}));
    name.Object().GetComponent<Image>()->cornerRadius = 28;

    // Coins, top right, with the round sound and help buttons beside them.
    const CoinCounter coins =
        MakeCoinCounter(scene, home, "coinPanel", "image_coin",
                        At({1, 0}, {-24, 18}, {210, 56}, {1, 0}), CoinSprite());

    Button& music =
        RoundButton(scene, home, "btn_Music", "\u266A", At({1, 0}, {-250, 18}, {56, 56}, {1, 0}));
    music
        .AddListener([&ui] {
            ui.OnClickMusicButton();
            ui.PlaySound();
        })
        .Detach();
    Image& slash =
        MakeImage(scene, music.Object(), "img_redSlash", At({0.5f, 0.5f}, {0, 0}, {7, 58}),
                  Color{0.92f, 0.16f, 0.16f, 1}, false);
    slash.cornerRadius = 3;
    slash.Object().Xform().SetLocalEulerAngles({0, 0, 45});
    slash.Object().SetActive(false);
    WithClick(RoundButton(scene, home, "btn_Help", "?", At({1, 0}, {-318, 18}, {56, 56}, {1, 0})),
              ui);

    // Title.
    Image& logo =
        MakeImage(scene, home, "image_logo", At({0.5f, 0}, {0, 112}, {600, 132}, {0.5f, 0}),
                  Color{0.05f, 0.07f, 0.12f, 0.55f}, false);
    logo.cornerRadius = 24;
    Text& title = MakeText(scene, logo.Object(), "txt_Title", "KORVEX", Inset(0, 4, 0, 36), 92,
                           Text::Align::Centre, Color{1.0f, 0.72f, 0.22f, 1});
    title.bold = true;
    title.shadow = true;
    MakeText(scene, logo.Object(), "txt_Subtitle", "A R E N A   D R I V E", Inset(0, 92, 0, 8), 22,
             Text::Align::Centre, Color{0.85f, 0.9f, 1.0f, 0.9f});

    Text& best = MakeText(scene, home, "bestScore", "", At({0.5f, 0}, {-170, 276}, {320, 40}), 28);
    Text& last = MakeText(scene, home, "lastScore", "", At({0.5f, 0}, {170, 276}, {320, 40}), 28);
    best.shadow = last.shadow = true;

    // The two ways to play, large in the middle.
    Button& online = MakeButton(scene, home, "btn_PlayOnline", "PLAY ONLINE",
                                At({0.5f, 0}, {0, 372}, {440, 96}), kOnline, 40);
    online.Object().GetComponent<Image>()->cornerRadius = 22;
    WithClick(online, ui);
    Button& solo = MakeButton(scene, home, "btn_PlaySolo", "PLAY SOLO",
                              At({0.5f, 0}, {0, 488}, {440, 96}), kSolo, 40);
    solo.Object().GetComponent<Image>()->cornerRadius = 22;
    WithClick(solo, ui);

    // The rest of the menu along the bottom.
    struct Entry {
        const char* name;
        const char* label;
        Color color;
    };
    const Entry row[] = {{"btn_Garage", "GARAGE", kGarage},
                         {"btn_Achievements", "ACHIEVEMENTS", kAchievements},
                         {"btn_Share", "SHARE", kShare},
                         {"btn_About", "ABOUT", kAbout}};
    for (int i = 0; i < 4; ++i) {
        Button& b =
            MakeButton(scene, home, row[i].name, row[i].label,
                       At({0.5f, 1}, {-375.0f + 250.0f * static_cast<float>(i), -52}, {230, 64}),
                       row[i].color, 26);
        b.Object().GetComponent<Image>()->cornerRadius = 16;
        WithClick(b, ui);
    }

    // Shown only when a saved file had to be reset at start-up or cannot be saved; a tap
    // dismisses it.
    Image& noticePanel =
        MakeImage(scene, home, "profileNotice", At({0.5f, 0}, {0, 112}, {1000, 132}, {0.5f, 0}),
                  Color{0.55f, 0.12f, 0.10f, 1});
    noticePanel.cornerRadius = 16;
    SceneObject& noticeObject = noticePanel.Object();
    auto& notice = noticeObject.AddComponent<Button>();
    notice
        .AddListener([&ui, &noticeObject] {
            ui.PlaySound();
            noticeObject.SetActive(false);
        })
        .Detach();
    Text& noticeText =
        MakeText(scene, noticeObject, "txt_ProfileNotice", "", Inset(20, 12, 20, 40), 22);
    MakeText(scene, noticeObject, "txt_ProfileNoticeHint", "tap to close", Inset(20, 100, 20, 8),
             16, Text::Align::Centre, Color{1, 1, 1, 0.7f});
    noticeObject.SetActive(false);

    ui.nameInputField = Handle<InputField>(name);
    ui.img_redSlash = Handle<SceneObject>(slash.Object());
    ui.txt_CoinAmount = Handle<Text>(coins.amount);
    ui.bestScore = Handle<Text>(best);
    ui.lastScore = Handle<Text>(last);
    refs.profileNotice = Handle<SceneObject>(noticeObject);
    refs.txt_ProfileNotice = Handle<Text>(noticeText);
}

void BuildConnecting(Scene& scene, SceneObject& connecting, UIManager& ui) {
    MakeImage(scene, connecting, "connectingShade", Fill(), Color{0, 0, 0, 0.7f});
    Image& card = MakeImage(scene, connecting, "connectingCard",
                            At({0.5f, 0.5f}, {0, 0}, {620, 320}), kPanel, false);
    card.cornerRadius = 24;
    Text& status = MakeText(scene, card.Object(), "txt_ConnectionStatus", "",
                            At({0.5f, 0}, {0, 70}, {580, 50}), 30);
    Image& spinner = MakeImage(scene, card.Object(), "img_Connecting",
                               At({0.5f, 0}, {0, 160}, {84, 84}), Color{1, 1, 1, 1}, false);
    spinner.sprite = SpinnerSprite();
    spinner.preserveAspect = true;
    Button& fail = MakeButton(scene, card.Object(), "btn_ConnectionFail", "BACK",
                              At({0.5f, 1}, {0, -56}, {240, 68}), Color{0.82f, 0.22f, 0.2f, 1});
    fail.Object().GetComponent<Image>()->cornerRadius = 16;
    WithClick(fail, ui);
    fail.Object().SetActive(false);

    ui.txt_ConnectionStatus = Handle<Text>(status);
    ui.img_Connecting = Handle<SceneObject>(spinner.Object());
    ui.btn_ConnectionFail = Handle<Button>(fail);
}

}  // namespace

ScreenRefs BuildScreens(Scene& scene) {
    ScreenRefs refs;
    SceneObject& managers = scene.CreateObject("UIManager");
    auto& ui = managers.AddComponent<UIManager>();
    SceneObject& sound = scene.CreateObject("buttonSound", &managers);
    auto& click = sound.AddComponent<AudioSource>();
    click.clip = SoundBank::Get("button_click");

    SceneObject& light = scene.CreateObject("Sun");
    light.AddComponent<Light>();
    light.Xform().SetEulerAngles({50, -30, 0});

    // The home screen's backdrop: a camera on the sky until the garage scenery stands there.
    SceneObject& background = scene.CreateObject("mainBackground");
    SceneObject& menuCamera = scene.CreateObject("menuCamera", &background);
    menuCamera.AddComponent<Camera>();
    menuCamera.Xform().SetPosition({ArenaGeometry::kCentre, 40, 300});
    menuCamera.Xform().SetEulerAngles({10, 0, 0});

    SceneObject& inGameCamera = scene.CreateObject("inGameCamera");
    inGameCamera.AddComponent<Camera>();
    inGameCamera.Xform().SetPosition({ArenaGeometry::kCentre, 30, 260});
    inGameCamera.Xform().SetEulerAngles({25, 0, 0});
    inGameCamera.SetActive(false);

    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();

    SceneObject& home = Panel(scene, canvas, "homeView", Fill());
    BuildHome(scene, home, ui, refs);

    SceneObject& gameView = Panel(scene, canvas, "gameView", Fill());
    gameView.SetActive(false);

    SceneObject& connecting = Panel(scene, canvas, "connectingPanel", Fill());
    BuildConnecting(scene, connecting, ui);
    connecting.SetActive(false);

    // The tutorial's panels (content/TutorialLayout.cpp) go on this screen, its props under
    // tutorialUI; both are removed at start-up when a profile exists.
    SceneObject& tutorial = Panel(scene, canvas, "tutorialScreen", Fill());
    tutorial.SetActive(false);
    SceneObject& tutorialUI = scene.CreateObject("tutorialUI");

    // The game-over fade sits on a canvas of its own above every screen and lets touches through.
    SceneObject& fadeCanvas = scene.CreateObject("fadeCanvas");
    fadeCanvas.AddComponent<Canvas>().sortOrder = 100;
    Image& fade = MakeImage(scene, fadeCanvas, "img_GameOver", Fill(), Color{0, 0, 0, 0}, false);

    ui.mainBackground = Handle<SceneObject>(background);
    ui.homeView = Handle<SceneObject>(home);
    ui.gameView = Handle<SceneObject>(gameView);
    ui.inGameCamera = Handle<SceneObject>(inGameCamera);
    ui.connectingPanel = Handle<SceneObject>(connecting);
    ui.tutorialScreen = Handle<SceneObject>(tutorial);
    ui.img_GameOver = Handle<Image>(fade);
    ui.buttonSound = Handle<AudioSource>(click);

    refs.canvas = Handle<SceneObject>(canvas);
    refs.mainBackground = ui.mainBackground;
    refs.homeView = ui.homeView;
    refs.gameView = ui.gameView;
    refs.inGameCamera = ui.inGameCamera;
    refs.connectingPanel = ui.connectingPanel;
    refs.tutorialScreen = ui.tutorialScreen;
    refs.tutorialUI = Handle<SceneObject>(tutorialUI);
    return refs;
}

}  // namespace korvex
