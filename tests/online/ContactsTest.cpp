// Contacts between cars settled by speed: each game judges its own car's side of a meeting with
// another player's car, and the bots' side of their meetings.

#include <gtest/gtest.h>

#include "arena/GridManager.h"
#include "arena/Pickup.h"
#include "bots/BotController.h"
#include "online/OnlineCars.h"
#include "support/GameSceneFixture.h"
#include "support/OnlineWorld.h"

namespace korvex {
namespace {

using testing::GameSceneFixture;
using testing::OnlineGame;
using testing::OnlineWorld;

// Past spawn protection, with no pickups about and no timer about to fire in the next frame.
void ReadyToMeet(PlayerController& car, float speed, float fuel, const Vec3& at) {
    car.speed = speed;
    car.totalFuel = fuel;
    car.increaseSpeedTimer = 0;
    car.updateUITimer = 0;
    car.Xform().SetPosition(at);
    car.Xform().SetRotation(Quat::Identity());
}

// The arena's pickups away, so that nothing else is collected where the cars meet.
void RemovePickups(GameManager& gm) {
    for (const auto& p : gm.resetFuelControllersPos)
        p->Object().SetActive(false);
    for (const auto& p : gm.resetSpeedControllersPos)
        p->Object().SetActive(false);
}

void PlaceCopy(PlayerController& copy, float speed, float fuel, const Vec3& at) {
    copy.speed = speed;
    copy.totalFuel = fuel;
    copy.Xform().SetPosition(at);
    copy.networkPosition = at;
    copy.Xform().SetRotation(Quat::Identity());
    copy.networkRotation = Quat::Identity();
}

TEST(PlayerContacts, EachGameSettlesItsOwnCarsSideOfAMeetingByTheStreamedSpeeds) {
    struct Case {
        const char* what;
        float speedA, speedB;
        bool aSurvives, bSurvives;
    } cases[] = {
        {"equal speeds: both survive", 20, 20, true, true},
        {"the faster car survives, the slower dies", 21, 20, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A state sent before the cars were placed can reach a copy at the start of the meeting
        // frame and put its old figures back; such a run says nothing and is played again.
        for (int attempt = 1;; ++attempt) {
            OnlineWorld world;
            OnlineGame& a = world.AddGame(21);
            OnlineGame& b = world.AddGame(22);
            ASSERT_TRUE(world.Join(a, "Ann"));
            ASSERT_TRUE(world.Join(b, "Bob"));
            const int carA = a.LocalViewId(), carB = b.LocalViewId();
            ASSERT_TRUE(world.StepUntil([&] {
                return a.CarOf(carB) != nullptr && b.CarOf(carA) != nullptr &&
                       a.LocalCar()->playerCollider->IsEnabled() &&
                       b.LocalCar()->playerCollider->IsEnabled();
            }));
            RemovePickups(a.Manager());
            RemovePickups(b.Manager());
            const Vec3 meet{560, 0.6f, 640};
            PlayerController& ann = *a.LocalCar();
            PlayerController& bob = *b.LocalCar();
            ReadyToMeet(ann, c.speedA, 40, meet);
            ReadyToMeet(bob, c.speedB, 60, meet);
            PlaceCopy(*a.CarOf(carB), c.speedB, 60, meet);
            PlaceCopy(*b.CarOf(carA), c.speedA, 40, meet);
            // A car that dies leaves the room with its player, and the room takes it away.
            const Handle<PlayerController> annAlive(ann), bobAlive(bob);
            const Handle<PlayerController> bobOnA(a.CarOf(carB));
            const Handle<PlayerController> annOnB(b.CarOf(carA));
            world.Step();
            auto placed = [](const Handle<PlayerController>& copy, float speed, float fuel) {
                return !copy || (copy->speed == speed && copy->totalFuel == fuel);
            };
            if (!placed(bobOnA, c.speedB, 60) || !placed(annOnB, c.speedA, 40)) {
                ASSERT_LT(attempt, 5) << "every run was disturbed by a late state";
                continue;
            }

            auto survived = [](const Handle<PlayerController>& h) { return h && !h->IsDead(); };
            EXPECT_EQ(survived(annAlive), c.aSurvives);
            EXPECT_EQ(survived(bobAlive), c.bSurvives);
            if (c.aSurvives) {
                EXPECT_EQ(ann.totalFuel, 70) << "half of Bob's 60";
                EXPECT_EQ(ann.kills, 1);
            }
            if (c.bSurvives) {
                EXPECT_EQ(bob.totalFuel, 80) << "half of Ann's 40";
                EXPECT_EQ(bob.kills, 1);
            }
            // A copy is never changed by the game it stands in.
            if (bobOnA) {
                EXPECT_EQ(bobOnA->kills, 0);
            }
            break;
        }
    }
}

// The local car and bot 0 of a running online match, side by side in one game.
class BotMeeting : public ::testing::Test {
protected:
    GameSceneFixture g;
    PlayerController* car = nullptr;
    BotController* bot = nullptr;

    void SetUp() override {
        GameManager& gm = g.Manager();
        gm.StartMultiplayerGame();
        RemovePickups(gm);
        car = &testing::MakeOnlineCar(g.scene, 0, 1000, true, gm.spawnPositions[160]);
        GridManager::Instance->Init(car->Object());
        g.runner.Seconds(2.2);  // spawn protection
        ASSERT_TRUE(car->playerCollider->IsEnabled());
        bot = gm.botControllers[0].Get();
    }
    // Bot beside the car, in its window; the frame after its body switched on they meet.
    void Meet(float carSpeed, float botSpeed, float carFuel, int botFuel) {
        const Vec3 at = car->Xform().Position();
        for (int frame = 0; frame < 2; ++frame) {
            ReadyToMeet(*car, carSpeed, carFuel, at);
            bot->Xform().SetPosition(at);
            bot->Xform().SetRotation(Quat::Identity());
            bot->speed = botSpeed;
            bot->totalFuel = botFuel;
            g.runner.Frames(1);
        }
    }
};

TEST_F(BotMeeting, ABotFasterThanTheCarKillsItAndTakesItsWholeFuel) {
    Meet(20, 20.5f, 47.9f, 7);
    EXPECT_TRUE(car->IsDead());
    EXPECT_EQ(bot->totalFuel, 7 + 47);
    EXPECT_EQ(bot->kills, 1);
    ASSERT_TRUE(g.Manager().LastOnlineRun());
    EXPECT_EQ(g.Manager().LastOnlineRun()->kills, 0);
}

TEST_F(BotMeeting, ACarAsFastAsTheBotOrFasterDestroysItAndTakesHalfItsFuel) {
    struct Case {
        float carSpeed, botSpeed;
    } cases[] = {{20.5f, 20}, {20, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carSpeed);
        const int killsBefore = car->kills;
        Meet(c.carSpeed, c.botSpeed, 30, 7);
        EXPECT_FALSE(car->IsDead());
        EXPECT_EQ(car->totalFuel, 33) << "7 / 2 is 3";
        EXPECT_EQ(car->kills, killsBefore + 1);
        EXPECT_EQ(bot->kills, 0) << "nothing on the bot's side";
        EXPECT_NE(bot->Xform().Position(), car->Xform().Position()) << "respawned elsewhere";
        g.runner.Frames(90);  // the bot's explosion clears before the next meeting
    }
    EXPECT_EQ(car->playerScore, 2 * 2 * 20 + static_cast<int>(car->surviveTime));
}

}  // namespace
}  // namespace korvex
