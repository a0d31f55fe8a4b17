/*
 * Checks what the objects of a running game are called, in two ways. Tables pair a component's
 * field with a function that fetches the objects it refers to and one that gives the expected name
 * by index, and ExpectNames walks them for the managers, the achievements view, the solo car and
 * its explosion. The other tests collect names that occur more than once, in a live scene or
 * inside one car's hierarchy, and expect none. All of it reads live objects, so the order of steps
 * matters: the car's table needs StartSolo first, and the explosion's needs RunOutOfFuel.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "achievements/AchievementView.h"
#include "arena/Block.h"
#include "arena/GridManager.h"
#include "arena/Pickup.h"
#include "content/ExplosionEffect.h"
#include "profile/DataManager.h"
#include "support/GameSceneFixture.h"
#include "support/SceneNameChecks.h"

namespace korvex {
namespace {

using testing::GameSceneFixture;
using testing::Of;
using testing::Repeated;
using Objects = std::vector<const SceneObject*>;

// Keeps the list's length and order, so that entry i of the result is entry i of the field.
// ExpectNames passes that same i to the name function, which is how list entries are matched to
// their numbers.
template <class List>
Objects All(const List& list) {
    Objects out;
    for (const auto& h : list)
        out.push_back(Of(h));
    return out;
}

// One referencing field of a component and the name its object (or the i-th of its list) has.
struct Reference {
    // Only a label for failure messages. The field itself is reached through the function below,
    // so a misspelt label would not change what is checked.
    const char* field;
    // Called when ExpectNames reaches the row, not when the table is written. The lambdas capture
    // locals of the test by reference, so a table must not outlive the test body that builds it.
    std::function<Objects()> objects;
    // Receives the index within the list. A field that refers to a single object is a list of one
    // and gets index 0.
    std::function<std::string(std::size_t i)> name;
};

// The returned function ignores its index and holds only the pointer, not a copy of the text, so
// the argument must live as long as the table does. String literals, as used below, do.
std::function<std::string(std::size_t)> Named(const char* name) {
    return [name](std::size_t) { return name; };
}
// Joins the stem and the index without padding: Numbered("block") gives "block_0" for the first
// entry and "block_12" for the thirteenth. As in Named, the stem is kept as a pointer.
std::function<std::string(std::size_t)> Numbered(const char* stem) {
    return [stem](std::size_t i) { return std::string(stem) + "_" + std::to_string(i); };
}
// Turns a list index into column and row of a grid 15 cells wide, column first: 14 gives
// "cell_14_0", 15 gives "cell_0_1" and the last index, 224, gives "cell_14_14".
std::function<std::string(std::size_t)> CellNames() {
    return [](std::size_t i) {
        return "cell_" + std::to_string(i % 15) + "_" + std::to_string(i / 15);
    };
}

// A failed ASSERT leaves this function only: the remaining rows of the table are skipped, but the
// calling test goes on to its next statement.
void ExpectNames(const std::vector<Reference>& table) {
    for (const Reference& r : table) {
        SCOPED_TRACE(r.field);
        const Objects objects = r.objects();
        // An empty list would run the loop below zero times and pass without checking one name.
        ASSERT_FALSE(objects.empty());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            // Stops here because the next line reads through the pointer.
            ASSERT_NE(objects[i], nullptr) << "entry " << i;
            // A wrong name does not end the loop, so one run reports each misnamed entry up to the
            // first missing one.
            EXPECT_EQ(objects[i]->name, r.name(i)) << "entry " << i;
        }
    }
}

// An object that a manager's field refers to is named after the field; entries of list fields
// carry their index (cells their column and row). The names the game's behaviour text gives
// (the camera rig, the heads-up texts, the effect pools, the camera toggle) stand as given.
TEST(SceneNames, EveryManagersReferencesAreNamedAfterTheirFields) {
    {
        // The tutorial's screen, before a first launch's tutorial removes it.
        Scene firstLaunch;
        // Stays in force until the end of the block, because the lambdas below read
        // UIManager::Instance and DataManager::Instance while this scene is the one running.
        RunningSceneScope running(firstLaunch);
        // No frame is stepped between building the scene and checking it, so the tutorial has had
        // no chance to act yet.
        BuildGameScene(firstLaunch);
        // Both managers have a field called tutorialScreen, and both rows expect that same name.
        ExpectNames({
            {"UIManager.tutorialScreen",
             [] { return Objects{Of(UIManager::Instance->tutorialScreen)}; },
             Named("tutorialScreen")},
            {"DataManager.tutorialScreen",
             [] { return Objects{Of(DataManager::Instance->tutorialScreen)}; },
             Named("tutorialScreen")},
        });
    }
    // A second, separate game for the rest of the test; the first scene ended with its block.
    GameSceneFixture g;
    GameManager& gm = g.Manager();
    UIManager& ui = g.Ui();
    DataManager& dm = *DataManager::Instance;
    GridManager& grid = *GridManager::Instance;
    // Some lists hold objects named for the single item rather than the field: blocks are
    // "block_0" and on, the reset lists "speedController_0" and "fuelController_0" and on. Both
    // cells lists use the same column and row scheme. The two InputField rows go through
    // nameInputField, and their objects carry its name as a prefix.
    ExpectNames({
        {"GameManager.gameMusic", [&] { return Objects{Of(gm.gameMusic)}; }, Named("gameMusic")},
        {"GameManager.gridPlayer", [&] { return Objects{Of(gm.gridPlayer)}; }, Named("gridPlayer")},
        {"GameManager.panel_LeaderBoard", [&] { return Objects{Of(gm.panel_LeaderBoard)}; },
         Named("panel_LeaderBoard")},
        {"GameManager.txt_RankNameText", [&] { return All(gm.txt_RankNameText); },
         Numbered("txt_RankNameText")},
        {"GameManager.txt_RankScoreText", [&] { return All(gm.txt_RankScoreText); },
         Numbered("txt_RankScoreText")},
        {"GameManager.cells", [&] { return All(gm.cells); }, CellNames()},
        {"GameManager.blocks", [&] { return All(gm.blocks); }, Numbered("block")},
        {"GameManager.resetSpeedControllersPos", [&] { return All(gm.resetSpeedControllersPos); },
         Numbered("speedController")},
        {"GameManager.resetFuelControllersPos", [&] { return All(gm.resetFuelControllersPos); },
         Numbered("fuelController")},
        {"GridManager.cells", [&] { return All(grid.cells); }, CellNames()},
        {"DataManager.gameManager", [&] { return Objects{Of(dm.gameManager)}; },
         Named("gameManager")},
        {"DataManager.tutorialUI", [&] { return Objects{Of(dm.tutorialUI)}; }, Named("tutorialUI")},
        {"DataManager.profileNotice", [&] { return Objects{Of(dm.profileNotice)}; },
         Named("profileNotice")},
        {"DataManager.txt_ProfileNotice", [&] { return Objects{Of(dm.txt_ProfileNotice)}; },
         Named("txt_ProfileNotice")},
        {"UIManager.mainBackground", [&] { return Objects{Of(ui.mainBackground)}; },
         Named("mainBackground")},
        {"UIManager.homeView", [&] { return Objects{Of(ui.homeView)}; }, Named("homeView")},
        {"UIManager.gameView", [&] { return Objects{Of(ui.gameView)}; }, Named("gameView")},
        {"UIManager.inGameCamera", [&] { return Objects{Of(ui.inGameCamera)}; },
         Named("inGameCamera")},
        {"UIManager.connectingPanel", [&] { return Objects{Of(ui.connectingPanel)}; },
         Named("connectingPanel")},
        {"UIManager.txt_ConnectionStatus", [&] { return Objects{Of(ui.txt_ConnectionStatus)}; },
         Named("txt_ConnectionStatus")},
        {"UIManager.img_Connecting", [&] { return Objects{Of(ui.img_Connecting)}; },
         Named("img_Connecting")},
        {"UIManager.btn_ConnectionFail", [&] { return Objects{Of(ui.btn_ConnectionFail)}; },
         Named("btn_ConnectionFail")},
        {"UIManager.img_GameOver", [&] { return Objects{Of(ui.img_GameOver)}; },
         Named("img_GameOver")},
        {"UIManager.nameInputField", [&] { return Objects{Of(ui.nameInputField)}; },
         Named("nameInputField")},
        {"InputField.textComponent", [&] { return Objects{Of(ui.nameInputField->textComponent)}; },
         Named("nameInputField_textComponent")},
        {"InputField.placeholder", [&] { return Objects{Of(ui.nameInputField->placeholder)}; },
         Named("nameInputField_placeholder")},
        {"UIManager.img_redSlash", [&] { return Objects{Of(ui.img_redSlash)}; },
         Named("img_redSlash")},
        {"UIManager.txt_CoinAmount", [&] { return Objects{Of(ui.txt_CoinAmount)}; },
         Named("txt_CoinAmount")},
        {"UIManager.bestScore", [&] { return Objects{Of(ui.bestScore)}; }, Named("bestScore")},
        {"UIManager.lastScore", [&] { return Objects{Of(ui.lastScore)}; }, Named("lastScore")},
        {"UIManager.buttonSound", [&] { return Objects{Of(ui.buttonSound)}; },
         Named("buttonSound")},
    });

    // The achievements screen's rows, each list field's entries by row.
    const AchievementView& view = *g.scene.FindComponent<AchievementView>(true);
    // For the stars only the row at index 3 is sampled. Its stem already contains that row number,
    // so the names carry row and then star: "img_star_3_0", "img_star_3_1" and so on.
    ExpectNames({
        {"AchievementView.achInfoText", [&] { return All(view.achInfoText); },
         Numbered("achInfoText")},
        {"AchievementView.sliderText", [&] { return All(view.sliderText); },
         Numbered("sliderText")},
        {"AchievementView.currentValueSlider", [&] { return All(view.currentValueSlider); },
         Numbered("currentValueSlider")},
        {"AchievementView.rewardText", [&] { return All(view.rewardText); },
         Numbered("rewardText")},
        {"AchievementView.txt_RewardString", [&] { return All(view.txt_RewardString); },
         Numbered("txt_RewardString")},
        {"AchievementView.coinImage", [&] { return All(view.coinImage); }, Numbered("coinImage")},
        {"AchievementView.collectButtons", [&] { return All(view.collectButtons); },
         Numbered("collectButtons")},
        {"AchievementView.img_SpecialAchievementMedals",
         [&] { return All(view.img_SpecialAchievementMedals); },
         Numbered("img_SpecialAchievementMedals")},
        {"AchievementView.coins", [&] { return All(view.coins); }, Numbered("coins")},
        {"AchievementStars.img_star", [&] { return All(view.ach_stars[3].img_star); },
         Numbered("img_star_3")},
    });

    // The solo car's own references, once it has taken them on its first frame.
    SinglePlayerController& car = *g.StartSolo();
    // The camera rig, the toggle button, the heads-up texts and the fuel fill have names unlike
    // their fields, so these rows spell them out. The plural list fields (wheels, fuelExploders,
    // speedUps, speedDowns) number a singular stem.
    ExpectNames({
        {"SinglePlayerController.carBase", [&] { return Objects{Of(car.carBase)}; },
         Named("carBase")},
        {"SinglePlayerController.chassis", [&] { return Objects{Of(car.chassis)}; },
         Named("chassis")},
        {"SinglePlayerController.wheels", [&] { return All(car.wheels); }, Numbered("wheel")},
        {"SinglePlayerController.cameraHolder", [&] { return Objects{Of(car.cameraHolder)}; },
         Named("CameraOrbit")},
        {"SinglePlayerController.cameraNearView", [&] { return Objects{Of(car.cameraNearView)}; },
         Named("cameraNearView")},
        {"SinglePlayerController.cameraFarView", [&] { return Objects{Of(car.cameraFarView)}; },
         Named("cameraFarView")},
        {"SinglePlayerController.btn_CameraToggle",
         [&] { return Objects{Of(car.btn_CameraToggle)}; }, Named("CameraToggleButton")},
        {"SinglePlayerController.txt_PlayerSpeed", [&] { return Objects{Of(car.txt_PlayerSpeed)}; },
         Named("txt-Speed")},
        {"SinglePlayerController.txt_PlayerScore", [&] { return Objects{Of(car.txt_PlayerScore)}; },
         Named("txt-Score")},
        {"SinglePlayerController.txt_PlayerRank", [&] { return Objects{Of(car.txt_PlayerRank)}; },
         Named("txt-Rank")},
        {"SinglePlayerController.txt_PlayerFuel", [&] { return Objects{Of(car.txt_PlayerFuel)}; },
         Named("txt-fuelValue")},
        {"SinglePlayerController.img_PlayerFuelFill",
         [&] { return Objects{Of(car.img_PlayerFuelFill)}; }, Named("img_fuelFill")},
        {"SinglePlayerController.fuelExploders", [&] { return All(car.fuelExploders); },
         Numbered("fuelExploder")},
        {"SinglePlayerController.speedUps", [&] { return All(car.speedUps); }, Numbered("speedUp")},
        {"SinglePlayerController.speedDowns", [&] { return All(car.speedDowns); },
         Numbered("speedDown")},
    });

    // And the explosion it leaves.
    g.RunOutOfFuel(car);
    const auto* fx = g.scene.FindComponent<ExplosionEffect>();
    // The lambdas below read through fx, so a missing explosion has to end the test here.
    ASSERT_NE(fx, nullptr);
    ExpectNames({
        {"ExplosionEffect.fireball", [&] { return Objects{Of(fx->fireball)}; }, Named("fireball")},
        {"ExplosionEffect.smoke", [&] { return Objects{Of(fx->smoke)}; }, Named("smoke")},
        {"ExplosionEffect.shockwave", [&] { return Objects{Of(fx->shockwave)}; },
         Named("shockwave")},
        {"ExplosionEffect.debris",
         [&] {
             // The entries of debris are structures that hold the object in a member, so All,
             // which takes the handles directly, does not fit and the loop unwraps each piece.
             Objects out;
             for (const auto& piece : fx->debris)
                 out.push_back(piece.object.Get());
             return out;
         },
         Numbered("debris")},
    });
}

// Whatever an automation script can `print` during a match names one object: mid-drive with a
// pickup effect playing, and while the car's explosion plays.
TEST(SceneNames, ActiveNamesAreUniqueInTheMiddleOfAMatch) {
    GameSceneFixture g;
    SinglePlayerController& car = *g.StartSolo();
    // Lets the match run on for a while, so that the names are counted with a car under way and
    // not on its first frame.
    g.runner.Seconds(2.5);
    // Switches on one effect of each kind by hand, all three together, instead of driving to a
    // pickup. Index 0 requires each of these lists to have an entry.
    car.fuelExploders[0]->SetActive(true);
    car.speedUps[0]->SetActive(true);
    car.speedDowns[0]->SetActive(true);
    // Comparing with an empty map, rather than testing for emptiness, makes a failure print the
    // repeated names and their counts.
    EXPECT_EQ(Repeated(g.scene), (std::map<std::string, int>{}));
    g.RunOutOfFuel(car);
    // Without this the second count could pass on a scene that has no explosion in it.
    ASSERT_NE(g.scene.FindComponent<ExplosionEffect>(), nullptr);
    EXPECT_EQ(Repeated(g.scene), (std::map<std::string, int>{}));
}

// The garage shows its 46 cars with their locks and turntables at once, the achievements screen
// its 21 rows: each name still names one object, in paint mode and under the ads panel too.
TEST(SceneNames, ActiveNamesAreUniqueInTheGarageAndOnTheAchievementsScreen) {
    GameSceneFixture g;
    // A failed ASSERT in here leaves only the lambda, not the test. The panel checks after the
    // presses are what stop the test when a screen did not open. The half second gives the new
    // screen time to come up before its names are counted.
    const auto press = [&](const char* name) {
        ASSERT_TRUE(g.runner.Click(g.Named(name))) << name;
        g.runner.Seconds(0.5);
    };
    press("btn_Garage");
    // Shows that the count below is taken over the garage and not over the screen before it.
    ASSERT_TRUE(g.Named("allCarPanel").ActiveInHierarchy());
    EXPECT_EQ(Repeated(g.scene), (std::map<std::string, int>{}));
    press("customizeButton");
    ASSERT_TRUE(g.Named("colorPanel").ActiveInHierarchy());
    EXPECT_EQ(Repeated(g.scene), (std::map<std::string, int>{}));
    press("btn_Done");
    // Switched on directly, not through a button, so the garage stays as it was and only the
    // panel's own names are added.
    g.Named("adsPanel").SetActive(true);
    EXPECT_EQ(Repeated(g.scene), (std::map<std::string, int>{}));
    // Off again before moving on, or its names would be counted on the achievements screen as
    // well.
    g.Named("adsPanel").SetActive(false);
    press("btn_Back");
    press("btn_Achievements");
    ASSERT_TRUE(g.Named("achievementView").ActiveInHierarchy());
    EXPECT_EQ(Repeated(g.scene), (std::map<std::string, int>{}));
}

// Every car of the garage, whichever the player drives, brings parts of distinct names.
TEST(SceneNames, EveryCarsPartsHaveNamesOfTheirOwn) {
    GameSceneFixture g;
    for (std::size_t i = 0; i < g.Manager().singlePlayerCars.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "car " << i);
        SceneObject& car = g.scene.Instantiate(g.Manager().singlePlayerCars[i], {300, 0.6f, 300});
        // Walks the whole hierarchy depth first with its own stack, the root included. The walk
        // does not ask whether a part is active, so parts that are switched off must have distinct
        // names too.
        std::vector<Transform*> stack{&car.Xform()};
        std::map<std::string, int> count;
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            ++count[t->Object().name];
            for (Transform* c : t->Children())
                stack.push_back(c);
        }
        // Drops the names seen once and leaves the repeated ones: from {"chassis": 1, "wheel_0":
        // 2} only "wheel_0" would stay, and the comparison below would print it.
        std::erase_if(count, [](const auto& e) { return e.second < 2; });
        EXPECT_EQ(count, (std::map<std::string, int>{}));
        // Each car goes before the next is created at the same place, with a frame stepped in
        // between.
        g.scene.Destroy(&car);
        g.runner.Frames(1);
    }
}

}  // namespace
}  // namespace korvex
