/*
 * Puts the widgets shown over the running game and the orbiting cameras into a scene as object
 * trees. BuildHud hangs everything under the game view and returns handles for the leaderboard
 * alone; the speed, score, rank and fuel widgets are not handed back, so their object names are
 * the only link it leaves to them. BuildCameraRig makes one movable parent with two cameras fixed
 * below it, of which one starts switched on.
 */
#include <string>

#include "content/MatchBuilders.h"
#include "content/UiBuilder.h"
#include "core/render/Camera.h"
#include "driving/SceneNames.h"

namespace korvex::MatchBuilders {

using namespace UiBuilder;

// Steering reads the pointer anywhere on screen, so nothing here catches touches except the
// camera toggle, which sits in a corner away from where thumbs rest.
Hud BuildHud(Scene& scene, SceneObject& gameView) {
    Hud hud;
    const Color shade{0.05f, 0.06f, 0.09f, 0.55f};

    // Sized round the three lines below: it runs from 16 to 144, and the last line, 36 high from
    // 100, ends at 136.
    MakeImage(scene, gameView, "statsBackdrop", At({0, 0}, {16, 16}, {300, 128}, {0, 0}), shade,
              false)
        .cornerRadius = 10;
    MakeText(scene, gameView, "txt-Speed", "", At({0, 0}, {32, 24}, {280, 36}, {0, 0}), 30,
             Text::Align::Left);
    MakeText(scene, gameView, "txt-Score", "", At({0, 0}, {32, 62}, {280, 36}, {0, 0}), 30,
             Text::Align::Left);
    MakeText(scene, gameView, "txt-Rank", "", At({0, 0}, {32, 100}, {280, 36}, {0, 0}), 30,
             Text::Align::Left);

    SceneObject& gauge =
        Panel(scene, gameView, "fuelGauge", At({0.5f, 0}, {0, 20}, {420, 54}, {0.5f, 0}));
    MakeImage(scene, gauge, "img_fuelBack", Fill(), shade, false).cornerRadius = 12;
    Image& fill =
        MakeImage(scene, gauge, "img_fuelFill", Fill(6), Color{1.0f, 0.6f, 0.12f, 1}, false);
    // Drawn as a partial bar, so its length follows fillAmount and not its size; 0.1 shows a tenth
    // of it until another value is set.
    fill.filled = true;
    fill.fillMethod = Image::FillMethod::Horizontal;
    fill.fillAmount = 0.1f;
    fill.cornerRadius = 8;
    MakeText(scene, gauge, "txt-fuelLabel", "FUEL", At({0, 0.5f}, {16, 0}, {90, 40}, {0, 0.5f}), 26,
             Text::Align::Left);
    Text& value = MakeText(scene, gauge, "txt-fuelValue", "",
                           At({1, 0.5f}, {-16, 0}, {160, 40}, {1, 0.5f}), 28, Text::Align::Right);
    value.bold = true;

    Button& toggle =
        MakeButton(scene, gameView, "CameraToggleButton", "CAM",
                   At({1, 0}, {-16, 16}, {96, 96}, {1, 0}), Color{0.15f, 0.18f, 0.25f, 0.8f}, 26);
    (void)toggle;

    // The toggle spans 16 to 112 on the same edge, so starting at 128 leaves a gap of 16 between
    // them.
    SceneObject& board =
        Panel(scene, gameView, "panel_LeaderBoard", At({1, 0}, {-16, 128}, {300, 150}, {1, 0}));
    MakeImage(scene, board, "leaderBoardBackdrop", Fill(), shade, false).cornerRadius = 10;
    for (int i = 0; i < 3; ++i) {
        // Rows start at 14, 58 and 102, and the last ends at 138, inside the board's 150. A fourth
        // row needs a taller board and larger arrays in Hud.
        const float y = 14 + 44 * static_cast<float>(i);
        // "1) " and a name of up to 24 characters: a long one shrinks to stay on its line.
        Text& name = MakeText(scene, board, SceneNames::Numbered("txt_RankNameText", i), "",
                              At({0, 0}, {16, y}, {190, 36}, {0, 0}), 26, Text::Align::Left);
        name.bestFit = true;
        name.minFontSize = 12;
        // The rows take the leaders' paint colours, dark ones too.
        name.outline = true;
        hud.txt_RankNameText[static_cast<std::size_t>(i)] = Handle<Text>(name);
        Text& score = MakeText(scene, board, SceneNames::Numbered("txt_RankScoreText", i), "",
                               At({1, 0}, {-16, y}, {80, 36}, {1, 0}), 26, Text::Align::Right);
        score.outline = true;
        hud.txt_RankScoreText[static_cast<std::size_t>(i)] = Handle<Text>(score);
    }
    hud.panel_LeaderBoard = Handle<SceneObject>(board);
    return hud;
}

SceneObject& BuildCameraRig(Scene& scene, SceneObject& inGameCamera) {
    SceneObject& rig = scene.CreateObject("CameraOrbit", &inGameCamera);
    // Set in world space, so the start over the arena's centre does not depend on where the parent
    // object stands.
    rig.Xform().SetPosition({ArenaGeometry::kCentre, 0.6f, ArenaGeometry::kCentre});
    // The rig trails just behind the car looking at it; the views sit further back and above.
    SceneObject& nearView = scene.CreateObject("cameraNearView", &rig);
    nearView.AddComponent<Camera>().fieldOfView = 60;
    // Local to the rig, so the view moves and turns with it.
    nearView.Xform().SetLocalPosition({0, 5.5f, -11});
    nearView.Xform().SetLocalEulerAngles({20, 0, 0});
    // Created after the near view to be child 1; swapping the two breaks the child order that the
    // header states.
    SceneObject& farView = scene.CreateObject("cameraFarView", &rig);
    farView.AddComponent<Camera>().fieldOfView = 55;
    farView.Xform().SetLocalPosition({0, 30, -18});
    farView.Xform().SetLocalEulerAngles({55, 0, 0});
    // Leaves a single active view at the start.
    farView.SetActive(false);
    return rig;
}

}  // namespace korvex::MatchBuilders
