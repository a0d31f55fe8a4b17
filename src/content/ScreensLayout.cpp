/*
 * Creates the objects the other layouts build on: the UIManager, the light, two cameras, the main
 * canvas with its screens, and the game-over fade. BuildScreens makes everything in one pass, then
 * stores handles in the UIManager, which works the screens at run time, and in the returned
 * ScreenRefs, which later builders such as BuildOverlays and BuildProfile take. Only the home
 * screen and its backdrop start switched on. Screens share one canvas, so the order of creation
 * decides which covers which.
 */
#include <algorithm>
#include <cmath>

#include "arena/ArenaGeometry.h"
#include "content/ClickSound.h"
#include "content/GameScene.h"
#include "content/SoundBank.h"
#include "content/UiBuilder.h"
#include "content/UiPalette.h"
#include "core/math/Mathf.h"
#include "core/render/Camera.h"
#include "core/scene/Scene.h"
#include "core/services/Audio.h"
#include "match/UIManager.h"

namespace korvex {

using namespace UiBuilder;

namespace {

constexpr Color kPanel = UiPalette::kNight.WithAlpha(0.72f);

// The connection indicator: three quarters of a ring, so that its turning shows.
TexturePtr SpinnerSprite() {
    // The centre lies at 31.5, between the middle pixels, and the ring reaches out to 30.5, so it
    // stays inside the 64 pixels and is not cut off while it turns.
    constexpr int kSize = 64;
    const float c = (kSize - 1) * 0.5f;
    return PaintSprite("spinner", kSize, [c](int x, int y) {
        const float dx = x - c, dy = y - c;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Full between distances 20.5 and 29.5, falling to nothing over one pixel at each edge: at
        // 20 it is 0.5, at 19.5 it is 0. This smooths the rim.
        const float ring = std::clamp(std::min(d - 20.0f, 30.0f - d) + 0.5f, 0.0f, 1.0f);
        const float angle = Mathf::Atan2(dy, dx);  // -pi..pi
        // Angles up to 0.5 stay solid; from there to 2.5 the ring fades, and beyond that it keeps
        // 15%. At 1.5 the fade is 0.5 and the alpha 0.575. Where pi meets -pi it jumps back to
        // full, which gives the turning ring a sharp end.
        const float fade = angle > 0.5f ? std::clamp((angle - 0.5f) / 2.0f, 0.0f, 1.0f) : 0.0f;
        return Color{1, 1, 1, ring * (1.0f - fade * 0.85f)};
    });
}

// The shade is made first so that the card lies over it. Text and spinner are handed to the
// UIManager, which needs them to show progress.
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
    // Only the click sound is attached here. BuildOnline adds the action later through
    // ui.btn_ConnectionFail, so that handle must be set before it runs.
    WithClick(fail, ui);
    // Starts hidden, apart from the panel's own switch: showing the panel does not bring the
    // button with it.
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
    // A child of the backdrop, so switching mainBackground off takes its camera along. The in-game
    // camera starts off, which leaves this the one active camera of the two.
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
    // Takes both `ui` and `refs` to fill in its own handles, so the UIManager has to exist by now.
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
    // Stands outside the canvas as an object of its own, so hiding tutorialScreen does not hide
    // it.
    SceneObject& tutorialUI = scene.CreateObject("tutorialUI");

    // The game-over fade sits on a canvas of its own above every screen and lets touches through.
    SceneObject& fadeCanvas = scene.CreateObject("fadeCanvas");
    fadeCanvas.AddComponent<Canvas>().sortOrder = 100;
    Image& fade = MakeImage(scene, fadeCanvas, "img_GameOver", Fill(), Color{0, 0, 0, 0}, false);

    // Handles are set once all the objects exist. The fade and the click sound go to the UIManager
    // alone, the canvas and tutorialUI to `refs` alone; the rest are copied so that both name the
    // same objects.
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
