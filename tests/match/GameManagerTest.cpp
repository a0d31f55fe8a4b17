/*
 * Plays solo matches in the real game scene and checks them from outside, by the views, car, map
 * cells, sound, texts and saved files they leave behind. The fixture builds the scene and brings
 * it to the home screen, StartSolo hands back the car, and the runner steps frames so that
 * movement, timers and fades advance. Values a match should pick up go into DataManager after the
 * fixture exists and before StartSolo. RunOutOfFuel ends a match, after which frames must be
 * stepped before the home screen returns. The last test reads the probe's text description around
 * the same course.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "arena/Block.h"
#include "arena/GridManager.h"
#include "arena/Pickup.h"
#include "content/GameProbe.h"
#include "core/render/Renderer.h"
#include "core/services/Json.h"
#include "profile/CarPaint.h"
#include "profile/DataManager.h"
#include "support/GameSceneFixture.h"

namespace korvex {
namespace {

using testing::GameSceneFixture;

// Gives the index of the map cell under a point: cells are 75 units square, 15 to a row, with rows
// counted along z. The point (300, 0.6, 300) lies in column 4 of row 4, so its index is 4 + 15 * 4
// = 64. The casts cut towards zero and nothing is clamped, so the result holds only for x and z
// from 0 to below 1125; a larger x would run on into the next row.
int CellOf(const Vec3& p) {
    return static_cast<int>(p.x / 75) + 15 * static_cast<int>(p.z / 75);
}

TEST(GameManager, SoloButtonStartsAMatchWithTheProfilesCarAndPaint) {
    struct Case {
        int car;
        int paint;
    } cases[] = {{0, 0}, {7, 12}, {33, 44}, {45, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "car " << c.car << " paint " << c.paint);
        GameSceneFixture g;
        auto& data = *DataManager::Instance;
        data.myData.defaultCar = c.car;
        // The paint is kept per car as an index into allColors: for car 7 with paint 12,
        // defaultColors[7] becomes 12 and the body must show allColors[12] below.
        data.myData.defaultColors[static_cast<std::size_t>(c.car)] = c.paint;
        g.Manager().numOfBotsInGame = 7;  // left over from an online match
        SinglePlayerController* car = g.StartSolo();
        ASSERT_NE(car, nullptr);

        EXPECT_FALSE(g.Active(g.Ui().homeView));
        EXPECT_FALSE(g.Active(g.Ui().mainBackground));
        EXPECT_TRUE(g.Active(g.Ui().inGameCamera));
        EXPECT_TRUE(g.Active(g.Ui().gameView));
        EXPECT_FALSE(g.Active(g.Manager().panel_LeaderBoard));
        EXPECT_EQ(g.Manager().numOfBotsInGame, 0);

        SceneObject& root = car->Object();
        EXPECT_EQ(root.name, g.Manager().singlePlayerCars[static_cast<std::size_t>(c.car)].name);
        EXPECT_EQ(root.Xform().Rotation(), Quat::Identity());
        // A couple of frames of driving straight on from one of the spawn points.
        const Vec3 at = root.Xform().Position();
        // The x tolerance only absorbs rounding, while z must be ahead of the spawn point by less
        // than one unit. A car that never moved fails this just as one placed elsewhere does.
        bool fromSpawn = false;
        for (const Vec3& p : g.Manager().spawnPositions) {
            fromSpawn = fromSpawn || (std::fabs(p.x - at.x) < 1e-3f && p.y == at.y && at.z > p.z &&
                                      at.z - p.z < 1);
        }
        EXPECT_TRUE(fromSpawn);

        EXPECT_EQ(GridManager::Instance->currentPlayerCell, CellOf(root.Xform().Position()));
        EXPECT_TRUE(g.Manager()
                        .cells[static_cast<std::size_t>(CellOf(root.Xform().Position()))]
                        ->ActiveSelf());

        Material* body = CarPaint::BodyMaterial(root);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetColor(), data.allColors[static_cast<std::size_t>(c.paint)]);

        ASSERT_TRUE(g.Manager().gameMusic);
        EXPECT_TRUE(g.Manager().gameMusic->IsPlaying());

        EXPECT_EQ(g.Named("txt-Speed").GetComponent<Text>()->text, "Speed : 15.0");
        EXPECT_EQ(g.Named("txt-fuelValue").GetComponent<Text>()->text, "3.75%");
    }
}

TEST(GameManager, PaintingTheMatchCarLeavesTheSharedMaterialAlone) {
    GameSceneFixture g;
    DataManager::Instance->myData.defaultColors[0] = 20;
    const Template& t = g.Manager().singlePlayerCars[0];
    // A second car from the same template gives access to the material its copies share. If
    // starting the match painted that material instead of the car's own, the change would show
    // here.
    SceneObject& spare = g.scene.Instantiate(t, {300, 0.6f, 300});
    const MaterialPtr shared = spare.Xform()
                                   .Child(0)
                                   ->Child(0)
                                   ->Child(0)
                                   ->Object()
                                   .GetComponent<Renderer>()
                                   ->SharedMaterials()[0];
    // Copied by value before the match, because the material itself would follow a repaint and the
    // comparison below could not fail.
    const Color before = shared->GetColor();
    SinglePlayerController* car = g.StartSolo();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(shared->GetColor(), before);
    EXPECT_EQ(CarPaint::BodyMaterial(car->Object())->name, shared->name + " (Instance)");
}

TEST(GameManager, FirstFramePutsEveryPickupOnTheInnerCells) {
    GameSceneFixture g;
    std::size_t count = 0;
    auto check = [&](const Pickup& p) {
        const Vec3 at = p.Xform().Position();
        EXPECT_NEAR(at.y, 0.5f, 1e-4f);
        // 100 / 75 gives column 1 and 1000 / 75 gives column 13, so the two bounds keep pickups
        // off rows and columns 0 and 14, the outer ring of the map.
        EXPECT_GE(std::min(at.x, at.z), 100);
        EXPECT_LE(std::max(at.x, at.z), 1000);
        EXPECT_EQ(p.Xform().Parent(),
                  &g.Manager().cells[static_cast<std::size_t>(CellOf(at))]->Xform());
        EXPECT_GT(p.RandomAxis().y, 0);
        ++count;
    };
    for (const auto& h : g.Manager().resetSpeedControllersPos)
        check(*h);
    for (const auto& h : g.Manager().resetFuelControllersPos)
        check(*h);
    // Two empty lists would pass with no pickup checked at all; the count rules that out.
    EXPECT_GT(count, 50u);
}

TEST(GameManager, BlocksKeepSlidingOnTheHomeScreen) {
    GameSceneFixture g;
    std::vector<Vec3> before;
    for (const auto& b : g.Manager().blocks)
        before.push_back(b->Xform().Position());
    g.runner.Frames(10);
    std::size_t moved = 0;
    // Old and new positions are paired by index, which relies on the blocks list keeping its order
    // while the frames run.
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (Vec3::Distance(before[i], g.Manager().blocks[i]->Xform().Position()) > 0.1f) ++moved;
    }
    EXPECT_TRUE(g.Active(g.Ui().homeView));
    EXPECT_EQ(moved, before.size());
}

// Death, 1 s of explosion, 1 s fade to black, the home screen under the black, 1 s fade in.
TEST(GameManager, GameOverFadesBackToTheHomeScreen) {
    GameSceneFixture g;
    SinglePlayerController* car = g.StartSolo();
    ASSERT_NE(car, nullptr);
    g.runner.Seconds(3);
    const double died = g.RunOutOfFuel(*car);
    EXPECT_NE(g.scene.Find("CarExplosion"), nullptr);
    Image& fade = *g.Ui().img_GameOver;

    // A time of -1 means not seen yet. Each is set once, on the first frame that meets its
    // condition, so a stage that never comes fails the checks after the loop.
    double homeAt = -1, clearAt = -1, cellsOffAt = -1;
    while (g.scene.GetTime().time - died < 5) {
        // Stepping single frames dates each stage to the frame it happens on.
        g.runner.Frames(1);
        const double t = g.scene.GetTime().time - died;
        bool anyCell = false;
        for (const auto& c : g.Manager().cells)
            anyCell = anyCell || c->ActiveSelf();
        if (cellsOffAt < 0 && !anyCell) {
            cellsOffAt = t;
            EXPECT_FALSE(g.Manager().gameMusic->IsPlaying());
            EXPECT_TRUE(g.Active(g.Ui().gameView));
        }
        if (homeAt < 0 && g.Active(g.Ui().homeView)) {
            homeAt = t;
            // Under the black; the fade back in has just taken its first step.
            EXPECT_NEAR(fade.color.a, 1, 1.5 / 60);
            EXPECT_FALSE(g.Active(g.Ui().gameView));
            EXPECT_FALSE(g.Active(g.Ui().inGameCamera));
            EXPECT_TRUE(g.Active(g.Ui().mainBackground));
        }
        // Clear counts only once the home screen has shown, so a transparent image from before the
        // black is not taken for the end of the fade.
        if (homeAt >= 0 && clearAt < 0 && fade.color == Color{0, 0, 0, 0}) clearAt = t;
    }
    // The tolerance is one and a half frames at 60 per second, 0.025 s.
    EXPECT_NEAR(cellsOffAt, 1.0, 1.5 / 60);
    EXPECT_NEAR(homeAt, 2.0, 1.5 / 60);
    EXPECT_NEAR(clearAt - homeAt, 1.0, 1.5 / 60);
    EXPECT_EQ(g.scene.Find("CarExplosion"), nullptr);
    EXPECT_FALSE(g.Manager().isMultiplayerGame);
    for (const auto& t : g.Manager().txt_RankNameText)
        EXPECT_EQ(t->text, "");
    for (const auto& t : g.Manager().txt_RankScoreText)
        EXPECT_EQ(t->text, "");
}

TEST(GameManager, ASecondSoloMatchStartsAfreshAfterTheFirst) {
    GameSceneFixture g(5);
    SinglePlayerController* first = g.StartSolo();
    ASSERT_NE(first, nullptr);
    g.RunOutOfFuel(*first);
    // The way home takes 3 s from death, one each for explosion, fade out and fade in; the extra
    // 0.1 s leaves room for the last frames.
    g.runner.Seconds(3.1);
    ASSERT_TRUE(g.Active(g.Ui().homeView));
    SinglePlayerController* second = g.StartSolo();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->totalFuel, 15);
    EXPECT_EQ(second->playerScore, 0);
    EXPECT_EQ(g.Named("txt-Score").GetComponent<Text>()->text, "Score : 0");
    const int cell = CellOf(second->Xform().Position());
    EXPECT_EQ(GridManager::Instance->currentPlayerCell, cell);
    int active = 0;
    for (const auto& c : g.Manager().cells)
        active += c->ActiveSelf() ? 1 : 0;
    // A cell left on by the first match, outside those the second one needs, would raise this
    // count.
    EXPECT_EQ(active, 9);
}

// Maps each file name in a directory to its exact bytes, so that comparing two results reveals
// added, removed and altered files alike. Subdirectories are not descended into.
std::map<std::string, std::string> Files(const std::filesystem::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
}

TEST(GameManager, ASoloRunChangesNoSavedFigure) {
    const auto dir =
        std::filesystem::path(KORVEX_BUILD_DIR) / "test-data" / "solo-run-saves-nothing";
    // Files left by an earlier run would otherwise be loaded as the profile.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    GameSceneFixture g(3, dir.string());
    // Startup writes files of its own, such as the preferences, so the snapshot waits until they
    // exist.
    g.runner.Frames(2);
    const auto files = Files(dir);
    const PlayerStats stats = DataManager::Instance->myStats;
    const PlayerData data = DataManager::Instance->myData;
    const std::string best = g.Ui().bestScore->text, last = g.Ui().lastScore->text;

    SinglePlayerController* car = g.StartSolo();
    ASSERT_NE(car, nullptr);
    g.runner.Seconds(4);
    g.RunOutOfFuel(*car);
    g.runner.Seconds(3.5);
    ASSERT_TRUE(g.Active(g.Ui().homeView));

    EXPECT_EQ(DataManager::Instance->myStats, stats);
    EXPECT_EQ(DataManager::Instance->myData, data);
    EXPECT_EQ(g.Ui().bestScore->text, best);
    EXPECT_EQ(g.Ui().lastScore->text, last);
    // The profile files stay as they were; the solo best goes to a file of its own.
    auto after = Files(dir);
    // The count comes first because operator[] on the next line would itself insert a missing
    // name.
    ASSERT_EQ(after.count("soloRecord.json"), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the score open.
    EXPECT_EQ(after["soloRecord.json"].rfind("{\"bestScore\": ", 0), 0u);
    after.erase("soloRecord.json");
    EXPECT_EQ(after, files);
}

TEST(GameProbe, StateDescribesTheLiveSoloCar) {
    GameSceneFixture g;
    EXPECT_NE(DescribeGameState(g.scene).find("\"player\":null"), std::string::npos);
    SinglePlayerController* car = g.StartSolo();
    ASSERT_NE(car, nullptr);
    g.runner.HoldAt(0.9f);
    g.runner.Seconds(0.5);
    const std::string state = DescribeGameState(g.scene);
    // Read with no frame stepped since the description was taken; otherwise the car would have
    // moved on and the numbers would differ.
    const Vec3 p = car->Xform().Position();
    for (const std::string& field :
         std::vector<std::string>{"\"x\":" + Json::Number(p.x), "\"y\":" + Json::Number(p.y),
                                  "\"z\":" + Json::Number(p.z),
                                  "\"heading\":" + Json::Number(car->Xform().EulerAngles().y),
                                  "\"speed\":15", "\"fuel\":15", "\"score\":0"}) {
        EXPECT_NE(state.find(field), std::string::npos) << field << " in " << state;
    }
    g.RunOutOfFuel(*car);
    EXPECT_NE(DescribeGameState(g.scene).find("\"player\":null"), std::string::npos);
}

}  // namespace
}  // namespace korvex
