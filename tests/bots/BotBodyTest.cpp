#include <gtest/gtest.h>

#include <optional>

#include "bots/BotBody.h"
#include "content/ExplosionEffect.h"
#include "support/BotMatch.h"

namespace korvex {
namespace {

using testing::BotMatch;
using testing::MakeStandInCar;
using testing::StandInCar;

// Two bots in the local car's cell, their bodies taking part in contacts, with no pickups about.
class BotContacts : public ::testing::Test {
protected:
    void SetUp() override {
        m.Start(2);
        m.RemovePickups();
        const Vec3 p = m.player->Xform().Position();
        a = &m.Bot(0);
        b = &m.Bot(1);
        homeA = p + Vec3{0, 0, 20};
        homeB = p + Vec3{12, 0, 20};
        Place(*a, homeA);
        Place(*b, homeB);
        b->speed = 0;  // stays where it is unless a test brings it
        m.runner.Frames(1);
        ASSERT_TRUE(a->botBodyCollider->IsEnabled());
        ASSERT_TRUE(b->botBodyCollider->IsEnabled());
    }
    static void Place(BotController& bot, const Vec3& at) {
        bot.Xform().SetPosition(at);
        bot.Xform().SetRotation(Quat::Identity());
    }
    // Gone from the next trigger pass on.
    void Clear(SceneObject& o) {
        o.SetActive(false);
        m.scene.Destroy(&o);
    }
    int Explosions() const {
        return static_cast<int>(m.scene.FindComponents<ExplosionEffect>().size());
    }
    // Whether the bot died in the last frame: it exploded and stands at a spawn point.
    bool Respawned(const BotController& bot, const Vec3& placed) const {
        return Vec3::Distance(bot.Xform().Position(), placed) > 5;
    }

    BotMatch m;
    BotController* a = nullptr;
    BotController* b = nullptr;
    Vec3 homeA, homeB;
};

// What a touch does to the bot, by the other object's tag, layer and, for a player's car, its
// figures; the first rule that applies is the only one.
TEST_F(BotContacts, EachTouchChangesOnlyTheBotsOwnFigures) {
    struct Player {
        float speed;
        float fuel;
    };
    struct Case {
        const char* name;
        std::string tag;
        int layer;
        std::optional<Player> player;  // a player's car with these figures
        float botSpeed;
        // Expected afterwards.
        int fuelGained;
        int canisters;
        float speed;
        int kills;
        bool dies;
    };
    const Case cases[] = {
        {"fuel canister", CarRules::kFuelTag, 0, {}, 20, 5, 1, 20, 0, false},
        {"speed-up", CarRules::kSpeedIncreaseTag, 0, {}, 20, 0, 0, 23, 0, false},
        {"speed-down", CarRules::kSpeedDecreaseTag, 0, {}, 20, 0, 0, 17, 0, false},
        {"speed-down that would leave 10",
         CarRules::kSpeedDecreaseTag,
         0,
         {},
         13,
         0,
         0,
         13,
         0,
         false},
        {"speed-down from 13.5", CarRules::kSpeedDecreaseTag, 0, {}, 13.5f, 0, 0, 10.5f, 0, false},
        {"obstacle", CarRules::kObstacleTag, 0, {}, 20, 0, 0, 20, 0, true},
        {"obstacle on the bots' layer", CarRules::kObstacleTag, 8, {}, 20, 0, 0, 20, 0, true},
        {"canister on the bots' layer", CarRules::kFuelTag, 8, {}, 20, 5, 1, 20, 0, false},
        {"slower player", CarRules::kPlayerTag, 10, Player{19.5f, 47.9f}, 20, 47, 0, 20, 1, false},
        {"player as fast", CarRules::kPlayerTag, 10, Player{20, 47.9f}, 20, 0, 0, 20, 0, false},
        {"faster player", CarRules::kPlayerTag, 10, Player{25, 47.9f}, 20, 0, 0, 20, 0, false},
        {"player tag without a car", CarRules::kPlayerTag, 10, {}, 20, 0, 0, 20, 0, false},
        {"anything else", "Untagged", 0, {}, 20, 0, 0, 20, 0, false},
        {"another bot's sensor, off the bots' layer",
         CarRules::kBotTag,
         0,
         {},
         20,
         0,
         0,
         20,
         0,
         false},
    };
    int explosions = Explosions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(*a, homeA);
        a->speed = c.botSpeed;
        a->totalFuel = 40;
        a->totalGasCollected = 3;
        a->kills = 2;
        const Vec3 at = homeA;
        SceneObject* other = nullptr;
        if (c.player) {
            StandInCar& car = MakeStandInCar(m.scene, "otherPlayer", at);
            car.speed = c.player->speed;
            car.totalFuel = c.player->fuel;
            car.SetEnabled(false);  // parked on the bot: only its figures count
            other = &car.Object();
        } else {
            other = &m.Prop("other", c.tag, at, {2, 2, 2}, c.layer);
        }
        other->tag = c.tag;
        other->layer = c.layer;
        m.runner.Frames(1);
        const bool died = Explosions() > explosions;
        explosions = Explosions();
        EXPECT_EQ(died, c.dies);
        EXPECT_EQ(Respawned(*a, at), c.dies);
        if (!c.dies) {
            EXPECT_EQ(a->totalFuel, 40 + c.fuelGained);
            EXPECT_EQ(a->totalGasCollected, 3 + c.canisters);
            EXPECT_EQ(a->speed, c.speed);
            EXPECT_EQ(a->kills, 2 + c.kills);
        }
        // The other bot, away from all this, is untouched.
        EXPECT_FALSE(Respawned(*b, homeB));
        Clear(*other);
        // Back in the window, for its body to take part again.
        Place(*a, homeA);
        m.runner.Frames(1);
    }
}

// A canister of the arena jumps away when the body touches it, not when the sensor ahead of the
// car does: the sensor's object is off the car bodies' layers.
TEST_F(BotContacts, ARealCanisterJumpsFromTheBodyButNotFromTheSensor) {
    FuelController& can = *m.Gm().resetFuelControllersPos[0];
    SceneObject& cell =
        *m.Gm().cells[static_cast<std::size_t>(GridManager::Instance->currentPlayerCell)];
    can.Object().SetActive(true);
    can.Xform().SetParent(&cell.Xform(), true);
    const int fuel = a->totalFuel, canisters = a->totalGasCollected;

    Place(*a, homeA);
    const Vec3 ahead = homeA + Vec3{0, -0.1f, 9};
    can.Xform().SetPosition(ahead);
    m.runner.Frames(1);
    EXPECT_EQ(can.Xform().Position(), ahead);
    EXPECT_EQ(a->totalFuel, fuel);

    Place(*a, homeA);
    can.Xform().SetPosition(homeA + Vec3{0, -0.1f, 0});
    m.runner.Frames(1);
    EXPECT_GT(Vec3::Distance(can.Xform().Position(), homeA), 5);
    EXPECT_EQ(a->totalFuel, fuel + 5);
    EXPECT_EQ(a->totalGasCollected, canisters + 1);
}

TEST_F(BotContacts, FuelHasNoUpperBound) {
    a->totalFuel = 90;
    const int canisters = a->totalGasCollected;
    for (int i = 0; i < 20; ++i) {
        Place(*a, homeA);
        SceneObject& can = m.Prop("can", CarRules::kFuelTag, homeA, {2, 2, 2});
        m.runner.Frames(1);
        Clear(can);
    }
    EXPECT_EQ(a->totalFuel, 190);
    EXPECT_EQ(a->totalGasCollected, canisters + 20);
}

// Two bots that meet: the slower dies, the faster takes its fuel, as each handler finds it.
TEST_F(BotContacts, BotsMeetingSettleItBySpeed) {
    struct Case {
        const char* name;
        float speedA, speedB;  // a's body handles the touch first
        bool aDies, bDies;
    };
    const Case cases[] = {
        {"the first handled is slower", 20, 30, true, false},
        {"the first handled is faster", 30, 20, false, true},
        {"equal speeds", 25, 25, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(*a, homeA);
        Place(*b, homeA + Vec3{1, 0, 0});
        a->speed = c.speedA;
        b->speed = c.speedB;
        a->totalFuel = 10;
        b->totalFuel = 20;
        a->kills = 0;
        b->kills = 0;
        m.runner.Frames(1);
        EXPECT_EQ(Respawned(*a, homeA), c.aDies);
        EXPECT_EQ(Respawned(*b, homeA + Vec3{1, 0, 0}), c.bDies);
        if (c.aDies) {
            // a respawned before b's handler ran: b takes a's new fuel.
            EXPECT_GE(a->totalFuel, 5);
            EXPECT_LE(a->totalFuel, 98);
            EXPECT_EQ(b->totalFuel, 20 + a->totalFuel);
            EXPECT_EQ(b->kills, 1);
            EXPECT_EQ(a->kills, 0);
        } else if (c.bDies) {
            EXPECT_EQ(a->totalFuel, 30);
            EXPECT_EQ(a->kills, 1);
            EXPECT_EQ(b->kills, 0);
        } else {
            // Each takes the other's fuel as it stands when its own handler runs.
            EXPECT_EQ(a->totalFuel, 30);
            EXPECT_EQ(b->totalFuel, 50);
            EXPECT_EQ(a->kills, 1);
            EXPECT_EQ(b->kills, 1);
        }
        // Apart again.
        Place(*a, homeA);
        Place(*b, homeB);
        m.runner.Frames(1);
    }
}

TEST_F(BotContacts, FarFromThePlayersWindowNothingTouchesTheBody) {
    const Vec3 p = m.player->Xform().Position();
    const Vec3 far = p + Vec3{0, 0, 4 * ArenaGeometry::kCellSize};
    Place(*a, far);
    m.runner.Frames(1);
    ASSERT_FALSE(a->botBodyCollider->IsEnabled());
    a->totalFuel = 40;
    a->speed = 20;
    const int canisters = a->totalGasCollected;
    for (const std::string& tag :
         {CarRules::kFuelTag, CarRules::kSpeedIncreaseTag, CarRules::kObstacleTag}) {
        Place(*a, far);
        SceneObject& prop = m.Prop("prop", tag, far, {2, 2, 2});
        m.runner.Frames(1);
        Clear(prop);
    }
    EXPECT_FALSE(Respawned(*a, far));
    EXPECT_EQ(a->speed, 20);
    EXPECT_EQ(a->totalFuel, 40);
    EXPECT_EQ(a->totalGasCollected, canisters);
}

}  // namespace
}  // namespace korvex
