/*
 * Builds the menu backdrop, the light, the cameras' objects and a canvas with its panels, then
 * hands out handles to them. UIManager receives the parts it works with, and the returned
 * ScreenRefs carries the top-level objects to the other layout functions. The home view and its
 * backdrop start active, while the game view, connecting panel and tutorial objects start switched
 * off.
 */
#include "core/render/Camera.h"
#include "core/scene/Scene.h"
#include "match/UIManager.h"
#include "scene/GameScene.h"
#include "scene/UiBuilder.h"

namespace korvex {

using namespace UiBuilder;

ScreenRefs BuildScreens(Scene& scene) {
    ScreenRefs refs;
    SceneObject& managers = scene.CreateObject("UIManager");
    auto& ui = managers.AddComponent<UIManager>();

    SceneObject& light = scene.CreateObject("Sun");
    light.AddComponent<Light>();
    light.Xform().SetEulerAngles({50, -30, 0});

    // The home screen's backdrop: a camera on the sky until the garage scenery stands there.
    SceneObject& background = scene.CreateObject("mainBackground");
    // Being a child of the backdrop, the menu camera goes on and off together with mainBackground.
    SceneObject& menuCamera = scene.CreateObject("menuCamera", &background);
    menuCamera.AddComponent<Camera>();
    menuCamera.Xform().SetPosition({562, 40, 300});
    menuCamera.Xform().SetEulerAngles({10, 0, 0});

    SceneObject& inGameCamera = scene.CreateObject("inGameCamera");
    // Starts off because the home screen comes first and is seen through menuCamera.
    inGameCamera.SetActive(false);

    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();

    SceneObject& home = Panel(scene, canvas, "homeView", Fill());
    Text& title = MakeText(scene, home, "txt_Title", "KORVEX", At({0.5f, 0.0f}, {0, 110}, {800, 120}), 104);
    title.bold = true;
    title.Object().Xform().SetLocalEulerAngles({0, 0, 2});
    MakeImage(scene, home, "img_TitleAccent", At({0.5f, 0.0f}, {0, 178}, {300, 8}), Color{0.95f, 0.45f, 0.1f, 1}, false)
        .cornerRadius = 4;
    // The two play buttons are 90 high and their offsets are 110 apart, which leaves a gap of 20
    // between them.
    MakeButton(scene, home, "btn_PlaySolo", "PLAY SOLO", At({0.5f, 0.5f}, {0, 0}, {360, 90}),
               Color{0.95f, 0.45f, 0.1f, 1}, 36);
    MakeButton(scene, home, "btn_PlayOnline", "PLAY ONLINE", At({0.5f, 0.5f}, {0, 110}, {360, 90}),
               Color{0.15f, 0.55f, 0.95f, 1}, 36);
    // Both score texts start empty and are filled through UIManager's handles. At 40 high and 50
    // apart they keep a gap of 10.
    Text& best = MakeText(scene, home, "bestScore", "", At({0, 1}, {24, -80}, {420, 40}, {0, 1}), 28, Text::Align::Left);
    Text& last = MakeText(scene, home, "lastScore", "", At({0, 1}, {24, -30}, {420, 40}, {0, 1}), 28, Text::Align::Left);
    Text& coins = MakeText(scene, home, "txt_CoinAmount", "0", At({1, 0}, {-24, 24}, {200, 40}, {1, 0}), 30, Text::Align::Right);

    SceneObject& gameView = Panel(scene, canvas, "gameView", Fill());
    gameView.SetActive(false);

    SceneObject& connecting = Panel(scene, canvas, "connectingPanel", Fill());
    // At 0.7 alpha the shade darkens what lies behind the panel without hiding it completely.
    MakeImage(scene, connecting, "connectingShade", Fill(), Color{0, 0, 0, 0.7f});
    Text& status = MakeText(scene, connecting, "txt_ConnectionStatus", "", At({0.5f, 0.5f}, {0, 80}, {900, 50}), 32);
    Image& spinner = MakeImage(scene, connecting, "img_Connecting", At({0.5f, 0.5f}, {0, -40}, {90, 90}),
                               Color{1, 1, 1, 1}, false);
    Button& fail = MakeButton(scene, connecting, "btn_ConnectionFail", "OK", At({0.5f, 0.5f}, {0, 170}, {240, 70}),
                              Color{0.8f, 0.2f, 0.2f, 1});
    // The button has its own switch besides the panel's, so showing the connecting panel does not
    // bring it up; it must be activated separately.
    fail.Object().SetActive(false);
    connecting.SetActive(false);

    SceneObject& tutorial = Panel(scene, canvas, "tutorialScreen", Fill());
    tutorial.SetActive(false);
    // Created outside the canvas, so it does not follow tutorialScreen and needs its own switch.
    // It reaches its user through ScreenRefs, not through UIManager.
    SceneObject& tutorialUI = scene.CreateObject("tutorialUI");
    tutorialUI.SetActive(false);

    // Placed directly on the canvas, so switching a panel off does not take it along. Zero alpha
    // keeps it invisible until its colour is changed.
    Image& fade = MakeImage(scene, canvas, "img_GameOver", Fill(), Color{0, 0, 0, 0}, false);

    ui.mainBackground = Handle<SceneObject>(background);
    ui.homeView = Handle<SceneObject>(home);
    ui.gameView = Handle<SceneObject>(gameView);
    ui.inGameCamera = Handle<SceneObject>(inGameCamera);
    ui.connectingPanel = Handle<SceneObject>(connecting);
    ui.txt_ConnectionStatus = Handle<Text>(status);
    ui.img_Connecting = Handle<SceneObject>(spinner.Object());
    ui.btn_ConnectionFail = Handle<Button>(fail);
    ui.tutorialScreen = Handle<SceneObject>(tutorial);
    ui.img_GameOver = Handle<Image>(fade);
    ui.bestScore = Handle<Text>(best);
    ui.lastScore = Handle<Text>(last);
    ui.txt_CoinAmount = Handle<Text>(coins);

    // The shared handles are copied from UIManager so that both name the same objects; the canvas
    // and tutorialUI are only passed on here.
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
