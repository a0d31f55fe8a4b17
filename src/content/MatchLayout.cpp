/*
 * Assembles a playable match in a scene and wires its parts to the match manager. The manager and
 * the grid come first, then the arena, whose handles both of them receive; the camera rig, the
 * heads-up display, the effect pools, the cars and the bots follow. Later steps use earlier
 * results: the bots need the arena's spawn points and the looks made with the solo cars. Missing
 * screens are skipped, so the match is still built without its display or start button.
 */
#include "arena/GridManager.h"
#include "content/GameScene.h"
#include "content/MatchBuilders.h"
#include "content/SoundBank.h"
#include "core/scene/Scene.h"
#include "core/services/Audio.h"
#include "match/GameManager.h"
#include "profile/DataManager.h"
#include "profile/StaticItems.h"

namespace korvex {

// The arena, the cars and the match manager. Creation order is tick order: the match manager
// slides the blocks, then the grid follows the car, then the pickups spin.
std::shared_ptr<const MatchBuilders::CarLooks> BuildMatch(Scene& scene, const ScreenRefs& screens) {
    // Named after DataManager.gameManager, the field that refers to it.
    SceneObject& managerObject = scene.CreateObject("gameManager");
    auto& gm = managerObject.AddComponent<GameManager>();
    SceneObject& musicObject = scene.CreateObject("gameMusic", &managerObject);
    auto& music = musicObject.AddComponent<AudioSource>();
    music.clip = SoundBank::Get("match_music");
    music.loop = true;
    music.channel = AudioChannel::Music;
    gm.gameMusic = Handle<AudioSource>(music);

    // Named after GameManager.gridPlayer.
    SceneObject& gridObject = scene.CreateObject("gridPlayer");
    auto& grid = gridObject.AddComponent<GridManager>();
    grid.gridLength = MatchBuilders::kCellsPerRow;

    MatchBuilders::Arena arena = MatchBuilders::BuildArena(scene);
    // The grid and the manager each get the full list of cells, row by row; gridLength above is
    // the same constant that gives the arena its row length.
    grid.cells = arena.cells;
    gm.cells = arena.cells;
    gm.gridPlayer = Handle<GridManager>(grid);
    gm.blocks = arena.blocks;
    gm.spawnPositions = arena.spawnPositions;
    gm.resetSpeedControllersPos = arena.speed;
    gm.resetFuelControllersPos = arena.fuel;

    if (SceneObject* inGameCamera = screens.inGameCamera.Get())
        MatchBuilders::BuildCameraRig(scene, *inGameCamera);
    // Without a game view the manager's three leaderboard fields keep their default values.
    if (SceneObject* gameView = screens.gameView.Get()) {
        MatchBuilders::Hud hud = MatchBuilders::BuildHud(scene, *gameView);
        gm.panel_LeaderBoard = hud.panel_LeaderBoard;
        gm.txt_RankNameText = hud.txt_RankNameText;
        gm.txt_RankScoreText = hud.txt_RankScoreText;
    }
    MatchBuilders::BuildEffectPools(scene);

    // The garage's shared body materials, in car-index order.
    const auto* items = scene.FindComponent<StaticItems>(true);
    // With no StaticItems in the scene the cars are built from an empty material list.
    MatchBuilders::CarCatalog catalog = MatchBuilders::BuildSoloCars(
        MatchBuilders::ExplosionTemplate(),
        items != nullptr ? items->AllBodyMaterials() : std::vector<MaterialPtr>{});
    gm.singlePlayerCars = catalog.cars;
    // Must follow both BuildArena and BuildSoloCars: bot i stands at spawn entry i and wears the
    // looks from the catalog.
    gm.botControllers = MatchBuilders::BuildBots(scene, catalog.looks, arena.spawnPositions);

    if (SceneObject* home = screens.homeView.Get()) {
        if (Transform* solo = home->Xform().Find("btn_PlaySolo")) {
            if (auto* button = solo->Object().GetComponent<Button>()) {
                // The listener holds a handle and looks the manager up at each click, so a click
                // after the manager is gone does nothing.
                Handle<GameManager> manager(gm);
                button
                    ->AddListener([manager] {
                        if (GameManager* m = manager.Get()) m->StartSinglePlayerGame();
                    })
                    .Detach();
            }
        }
    }
    if (auto* data = scene.FindComponent<DataManager>(true))
        data->gameManager = Handle<SceneObject>(managerObject);
    // Handed back so that cars built later can reuse the looks.
    return catalog.looks;
}

}  // namespace korvex
