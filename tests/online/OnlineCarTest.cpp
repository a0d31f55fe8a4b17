// The owner's online car where its rules differ from the solo car's: what a canister gives, when
// the fuel ends the run, and the total its heads-up rank counts.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "arena/GridManager.h"
#include "arena/Pickup.h"
#include "core/physics/BoxCollider.h"
#include "online/OnlineCars.h"
#include "support/GameSceneFixture.h"

namespace korvex {
namespace {

using testing::GameSceneFixture;

// An online match of this game alone, its car past spawn protection and no pickup about.
struct OwnersCar : ::testing::Test {
    GameSceneFixture g;
    PlayerController* car = nullptr;

    void SetUp() override {
        GameManager& gm = g.Manager();
        gm.StartMultiplayerGame();
        // The game screen with the heads-up display, as when a room is joined.
        g.Ui().homeView->SetActive(false);
        g.Ui().gameView->SetActive(true);
        for (const auto& p : gm.resetFuelControllersPos)
            p->Object().SetActive(false);
        for (const auto& p : gm.resetSpeedControllersPos)
            p->Object().SetActive(false);
        car = &testing::MakeOnlineCar(g.scene, 0, 1000, true, gm.spawnPositions[160]);
        GridManager::Instance->Init(car->Object());
        g.runner.Seconds(2.2);
        ASSERT_TRUE(car->playerCollider->IsEnabled());
        ASSERT_FALSE(car->IsDead());
    }
};

TEST_F(OwnersCar, ACanisterGivesThreeUnitsUpToAFullTank) {
    struct Case {
        float fuel, after;
    } cases[] = {{15, 18}, {398, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fuel);
        car->totalFuel = c.fuel;
        car->updateUITimer = 0;
        const int collected = car->totalGasCollected;
        // A canister's trigger box where the car is.
        SceneObject& canister = g.scene.CreateObject("canister");
        canister.tag = CarRules::kFuelTag;
        canister.Xform().SetPosition(car->Xform().Position());
        canister.AddComponent<BoxCollider>(Vec3{}, Vec3{2, 2, 2}, true);
        g.runner.Frames(1);
        EXPECT_EQ(car->totalGasCollected, collected + 1);
        EXPECT_FLOAT_EQ(car->totalFuel, c.after);
        g.scene.Destroy(&canister);
        g.runner.Frames(1);
    }
}

TEST_F(OwnersCar, TheRunEndsAtTheFuelTickThatLeavesLessThanOneUnit) {
    car->totalFuel = 2;
    car->updateUITimer = 0;
    g.runner.Seconds(1.01);
    EXPECT_FLOAT_EQ(car->totalFuel, 1);
    EXPECT_FALSE(car->IsDead()) << "one unit left";
    car->totalFuel = 1.9f;
    car->updateUITimer = 0;
    g.runner.Seconds(1.01);
    EXPECT_TRUE(car->IsDead()) << "0.9 units left";
    ASSERT_TRUE(g.Manager().LastOnlineRun());
}

// "Rank : 1 of N": N is the registered cars and the bots of the match and 10 to 19 more, drawn
// at each refresh.
TEST_F(OwnersCar, TheRankCountsTenToNineteenMoreThanTheMatchsCarsDrawnAtEachRefresh) {
    const GameManager& gm = g.Manager();
    const int cars = static_cast<int>(gm.list_playerControllers.size()) + gm.numOfBotsInGame;
    std::set<int> extras;
    for (int refresh = 0; refresh < 30; ++refresh) {
        car->UpdatePlayerUI();
        const std::string text = car->txt_PlayerRank->text;
        const std::string lead = "Rank : " + std::to_string(car->myRank + 1) + " of ";
        ASSERT_EQ(text.rfind(lead, 0), 0u) << text;
        const int extra = std::stoi(text.substr(lead.size())) - cars;
        EXPECT_GE(extra, 10) << text;
        EXPECT_LE(extra, 19) << text;
        extras.insert(extra);
    }
    EXPECT_GE(extras.size(), 5u) << "drawn anew at each refresh";
}

}  // namespace
}  // namespace korvex
