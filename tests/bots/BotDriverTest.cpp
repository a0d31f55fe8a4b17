#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "content/ExplosionEffect.h"
#include "core/math/Mathf.h"
#include "core/render/Renderer.h"
#include "profile/CarPaint.h"
#include "profile/DataManager.h"
#include "profile/StaticItems.h"
#include "support/BotMatch.h"

namespace korvex {
namespace {

using testing::BotMatch;

float Heading(const BotController& bot) {
    return bot.Xform().EulerAngles().y;
}

// A spawn point whose cell is at least three columns and three rows from the cell of `from`.
Vec3 SpawnFarFrom(BotMatch& m, const Vec3& from) {
    const int origin = ArenaGeometry::CellIndex(from.x, from.z);
    for (const Vec3& p : m.Gm().spawnPositions) {
        const int cell = ArenaGeometry::CellIndex(p.x, p.z);
        if (std::abs(cell % 15 - origin % 15) > 2 && std::abs(cell / 15 - origin / 15) > 2)
            return p;
    }
    ADD_FAILURE() << "every spawn point is near " << from;
    return {};
}

Vec3 FarFromThePlayer(BotMatch& m) {
    return SpawnFarFrom(m, m.player->Xform().Position());
}

// The centre of the cell `columns` and `rows` away from the local car's.
Vec3 CellNearThePlayer(int columns, int rows) {
    const int p = GridManager::Instance->currentPlayerCell;
    const float x = (static_cast<float>(p % 15 + columns) + 0.5f) * ArenaGeometry::kCellSize;
    const float z = (static_cast<float>(p / 15 + rows) + 0.5f) * ArenaGeometry::kCellSize;
    return {x, 0.6f, z};
}

int Explosions(const Scene& scene) {
    return static_cast<int>(scene.FindComponents<ExplosionEffect>().size());
}

bool IsBotSpawnPoint(BotMatch& m, const Vec3& p) {
    const auto& points = m.Gm().spawnPositions;
    return std::find(points.begin(), points.begin() + GameManager::kBotSpawnPoints, p) !=
           points.begin() + GameManager::kBotSpawnPoints;
}

TEST(BotDriver, TheFirstSwitchOnNamesTheBotForTheWholeLaunch) {
    BotMatch m;
    m.Start(3);
    const auto& names = DataManager::Instance->botNames;
    ASSERT_EQ(names.size(), 1260u);
    std::vector<std::string> first;
    for (int i = 0; i < 3; ++i) {
        BotController& bot = m.Bot(i);
        first.push_back(bot.txt_BotName->text);
        EXPECT_NE(std::find(names.begin(), names.end(), first.back()), names.end());
        EXPECT_GE(bot.RandomTimeRange(), 1.0f);
        EXPECT_LE(bot.RandomTimeRange(), 10000.0f);
    }
    const float range = m.Bot(0).RandomTimeRange();
    m.Gm().StopBots();
    m.runner.Frames(1);
    m.Gm().StartBots(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m.Bot(i).txt_BotName->text, first[static_cast<std::size_t>(i)]);
    EXPECT_EQ(m.Bot(0).RandomTimeRange(), range);
}

TEST(BotDriver, AMatchStartsItsBotsWithFreshFiguresWhereTheyStand) {
    BotMatch m;
    // Each bot stands at its spawn point until its first match, and knows it from the manager's
    // first frame.
    ASSERT_GE(m.Gm().botControllers.size(), 149u);
    for (std::size_t i = 0; i < m.Gm().botControllers.size(); ++i) {
        const BotController& bot = *m.Gm().botControllers[i];
        EXPECT_FALSE(bot.Object().ActiveSelf()) << i;
        EXPECT_EQ(bot.spawnPosition, m.Gm().spawnPositions[i]) << i;
        EXPECT_EQ(bot.Xform().Position(), m.Gm().spawnPositions[i]) << i;
    }
    m.Start();
    const int n = m.Bots();
    EXPECT_GE(n, GameManager::kFewestBots);
    EXPECT_LE(n, GameManager::kMostBots);
    ASSERT_EQ(m.Gm().allRankings.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < static_cast<int>(m.Gm().botControllers.size()); ++i) {
        SCOPED_TRACE(i);
        BotController& bot = m.Bot(i);
        if (i >= n) {
            EXPECT_FALSE(bot.Object().ActiveSelf());
            continue;
        }
        EXPECT_EQ(m.Gm().allRankings[static_cast<std::size_t>(i)].Get(), &bot.Object());
        EXPECT_EQ(bot.Xform().Position(), m.Gm().spawnPositions[static_cast<std::size_t>(i)]);
        EXPECT_GE(bot.totalGasCollected, 0);
        EXPECT_LE(bot.totalGasCollected, 198);
        EXPECT_GE(bot.speed, 10);
        EXPECT_LE(bot.speed, 48);
        EXPECT_EQ(bot.speed, std::floor(bot.speed));
        EXPECT_GE(bot.totalFuel, 5);
        EXPECT_LE(bot.totalFuel, 98);
        EXPECT_GE(bot.ChangeTargetTimer(), 5);
        EXPECT_LE(bot.ChangeTargetTimer(), 8);
        EXPECT_GE(bot.timeInGame, 0);
        EXPECT_LE(bot.timeInGame, bot.RandomTimeRange());
        EXPECT_GE(bot.targetPosition.x, 90);
        EXPECT_LE(bot.targetPosition.x, 1050);
        EXPECT_GE(bot.targetPosition.z, 50);
        EXPECT_LE(bot.targetPosition.z, 1200);
        EXPECT_EQ(bot.targetPosition.y, 0.6f);
        EXPECT_TRUE(bot.botBodyCollider->IsEnabled());
    }
    // Driven from the next frame on; the others stay where they are.
    const Vec3 before = m.Bot(0).Xform().Position();
    const Vec3 idle = m.Bot(148).Xform().Position();
    m.runner.Frames(1);
    EXPECT_NE(m.Bot(0).Xform().Position(), before);
    if (n < 149) {
        EXPECT_EQ(m.Bot(148).Xform().Position(), idle);
    }
}

TEST(BotDriver, TheLayoutToolPutsEveryBotButTheFirstOnItsSpawnPoint) {
    BotMatch m;
    const Vec3 aside{300, 0.6f, 300};
    for (const auto& bot : m.Gm().botControllers)
        bot->Xform().SetPosition(aside);
    m.Gm().ArrangeColumn();
    EXPECT_EQ(m.Bot(0).Xform().Position(), aside);
    for (std::size_t k = 1; k < m.Gm().botControllers.size(); ++k)
        EXPECT_EQ(m.Gm().botControllers[k]->Xform().Position(), m.Gm().spawnPositions[k]) << k;
}

// The paint of every bot follows the paint rule; a drawn 50 is white with vinyl 5, and the bot
// then holds 5.
TEST(BotDriver, BotsArePaintedByTheRuleAndKeepTheirVinylIndex) {
    BotMatch m;
    const auto& vinyls = StaticItems::Instance->carVinyls;
    const auto& colours = DataManager::Instance->allColors;
    ASSERT_GE(vinyls.size(), 10u);
    bool sawVinyl5 = false;
    int colourBots = 0, vinylBots = 0;
    // New draws with each match; a 50 comes out within a few.
    for (int match = 0; match < 10 && !sawVinyl5; ++match) {
        m.Start(149);
        for (int i = 0; i < 149; ++i) {
            SCOPED_TRACE(::testing::Message() << "match " << match << " bot " << i);
            BotController& bot = m.Bot(i);
            Material* paint =
                CarPaint::PaintMaterial(*bot.bodyColourPart->GetComponent<Renderer>());
            ASSERT_NE(paint, nullptr);
            const TexturePtr detail = paint->GetTexture(Material::kDetailAlbedoMap);
            const int index = bot.randomColorIndex;
            ASSERT_GE(index, 0);
            ASSERT_LE(index, 44);
            if (detail) {
                ++vinylBots;
                ASSERT_LE(index, 9);
                EXPECT_EQ(detail, vinyls[static_cast<std::size_t>(index)]);
                EXPECT_EQ(paint->GetColor(), Color::White());
                sawVinyl5 = sawVinyl5 || index == 5;
            } else {
                ++colourBots;
                EXPECT_EQ(paint->GetColor(), colours[static_cast<std::size_t>(index)]);
            }
        }
        m.Gm().StopBots();
        m.runner.Frames(1);
    }
    EXPECT_TRUE(sawVinyl5);
    EXPECT_GT(colourBots, 0);
    EXPECT_GT(vinylBots, 0);
}

TEST(BotDriver, SteersTowardItsTargetOnlyOutsideTheChaseCone) {
    struct Case {
        const char* name;
        float targetBearing;  // degrees clockwise from the bot's heading
        float direction;      // expected steering
    };
    const Case cases[] = {
        {"inside the cone, left", -29.5f, 0},
        {"inside the cone, right", 29.5f, 0},
        {"ahead", 0, 0},
        {"past the cone, right", 30.5f, 1},
        {"past the cone, left", -30.5f, -1},
        {"abeam, right", 90, 1},
        {"behind, left", -170, -1},
        {"straight behind", 180, 0},
    };
    BotMatch m;
    m.Start(1);
    m.runner.Frames(1);
    BotController& bot = m.Bot(0);
    bot.speed = 20;
    const float dt = m.scene.GetTime().deltaTime;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(bot.IsTriggeredState());
        const Vec3 at{500, 0.6f, 500};
        bot.Xform().SetPosition(at);
        bot.Xform().SetRotation(Quat::Identity());
        const float a = c.targetBearing * Mathf::kPi / 180;
        bot.targetPosition = at + Vec3{std::sin(a), 0, std::cos(a)} * 100.0f;
        if (c.targetBearing == 180) bot.targetPosition = at - Vec3{0, 0, 100};
        bot.UpdateME();
        EXPECT_NEAR(Mathf::DeltaAngle(0, Heading(bot)), c.direction * 150 * dt, 1e-3f);
    }
}

// A spawn point is clear straight ahead, so nothing but the test's obstacles meets the sensor.
class BotAvoidance : public ::testing::Test {
protected:
    void SetUp() override {
        m.Start(1);
        m.runner.Frames(1);
        bot = &m.Bot(0);
        at = m.Gm().spawnPositions[0];
        Park();
    }
    // Heading +z, its target straight ahead.
    void Park() {
        bot->Xform().SetPosition(at);
        bot->Xform().SetRotation(Quat::Identity());
        bot->targetPosition = at + Vec3{0, 0, 500};
    }
    // Heading change of the next frame, in units of a full turn's frame.
    float TurnOfNextFrame() {
        const float before = Heading(*bot);
        m.runner.Frames(1);
        return Mathf::DeltaAngle(before, Heading(*bot)) / (150 * m.scene.GetTime().deltaTime);
    }
    BotMatch m;
    BotController* bot = nullptr;
    Vec3 at;
};

TEST_F(BotAvoidance, TurnsAwayFromWhatItSensesDeadAheadToTheLeft) {
    struct Case {
        const char* name;
        float side;  // the obstacle's offset across the bot's path
        int direction;
    };
    const Case cases[] = {
        {"dead ahead", 0, -1},
        {"on the left", -1.5f, 1},
        {"on the right", 1.5f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Park();
        SceneObject& obstacle =
            m.Prop("obstacle", CarRules::kObstacleTag, at + Vec3{c.side, 0, 9}, {1, 2, 1});
        EXPECT_NEAR(TurnOfNextFrame(), static_cast<float>(c.direction), 1e-3f);
        EXPECT_TRUE(bot->IsTriggeredState());
        EXPECT_EQ(bot->CurrentRotationDirection(), c.direction);
        m.scene.Destroy(&obstacle);
        m.runner.Frames(1);
        EXPECT_FALSE(bot->IsTriggeredState());
    }
}

TEST_F(BotAvoidance, TheSwerveHoldsUntilAnObstacleLeavesTheSensor) {
    // A long wall across the path on the right keeps the sensor in contact while the bot turns.
    SceneObject& wall = m.Prop("wall", CarRules::kObstacleTag, at + Vec3{5.5f, 0, 10}, {10, 2, 30});
    SceneObject& post = m.Prop("post", CarRules::kObstacleTag, at + Vec3{0.5f, 0, 6}, {1, 2, 1});
    for (int frame = 0; frame < 5; ++frame) {
        // Its target lies straight ahead, and still it turns left, away from the first contact.
        bot->targetPosition = bot->Xform().Position() + bot->Xform().Forward() * 200.0f;
        EXPECT_NEAR(TurnOfNextFrame(), -1, 1e-3f) << frame;
        EXPECT_TRUE(bot->IsTriggeredState());
    }
    // The first end of a contact ends the swerve, with the wall still in the sensor.
    post.SetActive(false);
    bot->targetPosition = bot->Xform().Position() + bot->Xform().Forward() * 200.0f;
    m.runner.Frames(1);
    EXPECT_FALSE(bot->IsTriggeredState());
    bot->targetPosition = bot->Xform().Position() + bot->Xform().Forward() * 200.0f;
    EXPECT_NEAR(TurnOfNextFrame(), 0, 1e-3f);
    (void)wall;
}

TEST(BotDriver, RunningDryExplodesWhereItStandsAndDrivesOnAtOnceWithNewFigures) {
    BotMatch m;
    m.Start(1);
    BotController& bot = m.Bot(0);
    const Vec3 far = FarFromThePlayer(m);
    bot.Xform().SetPosition(far);
    bot.totalFuel = 3;
    bot.kills = 4;
    const std::string name = bot.txt_BotName->text;
    const double start = m.scene.GetTime().time;
    Vec3 last = bot.Xform().Position();
    int frames = 0;
    while (Explosions(m.scene) == 0 && frames < 400) {
        last = bot.Xform().Position();
        m.runner.Frames(1);
        ++frames;
    }
    ASSERT_EQ(Explosions(m.scene), 1);
    // At the third tick: a float second of frames may need one frame more each time.
    EXPECT_LE(m.scene.GetTime().time - start, 3.0 + 3 * m.runner.DeltaTime() + 1e-6);
    // The explosion where it ran dry: the last place it drove to before the tick.
    const Vec3 blast = m.scene.FindComponent<ExplosionEffect>()->Xform().Position();
    EXPECT_LT(Vec3::Distance(blast, last), bot.speed / 60 + 1e-3f);
    EXPECT_TRUE(IsBotSpawnPoint(m, bot.Xform().Position()));
    EXPECT_GE(bot.totalFuel, 5);
    EXPECT_LE(bot.totalFuel, 98);
    EXPECT_LE(bot.timeInGame, bot.RandomTimeRange());
    EXPECT_EQ(bot.botScore, 0);
    EXPECT_EQ(bot.kills, 4);
    EXPECT_EQ(bot.txt_BotName->text, name);
    EXPECT_TRUE(bot.Object().ActiveSelf());
}

TEST(BotDriver, DeathMovesTheBotToOneOfTheBotsSpawnPoints) {
    BotMatch m;
    m.Start(1);
    BotController& bot = m.Bot(0);
    std::set<std::size_t> used;
    for (int death = 0; death < 300; ++death) {
        bot.BotDead();
        const auto& points = m.Gm().spawnPositions;
        const auto it = std::find(points.begin(), points.end(), bot.Xform().Position());
        ASSERT_NE(it, points.end());
        used.insert(static_cast<std::size_t>(it - points.begin()));
    }
    EXPECT_LT(*used.rbegin(), static_cast<std::size_t>(GameManager::kBotSpawnPoints));
    EXPECT_GT(used.size(), 100u);
}

TEST(BotDriver, TheScoreIsWholeSecondsTenPerKillAndFivePerCanister) {
    struct Case {
        float timeInGame;
        int kills;
        int canisters;
        int score;
    };
    const Case cases[] = {{99.5f, 2, 30, 269}, {0.5f, 0, 0, 0}, {10, 1, 0, 20}, {3.9f, 0, 4, 23}};
    BotMatch m;
    m.Start(1);
    m.runner.Frames(1);
    BotController& bot = m.Bot(0);
    const float dt = m.scene.GetTime().deltaTime;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeInGame);
        bot.timeInGame = c.timeInGame - dt;  // UpdateME adds this frame's time first
        bot.kills = c.kills;
        bot.totalGasCollected = c.canisters;
        bot.UpdateME();
        EXPECT_EQ(bot.botScore, c.score);
    }
}

TEST(BotDriver, SpeedGrowsEveryThreeSecondsAndARespawnSetsANewOneASecondLater) {
    BotMatch m;
    m.Start(1);
    m.RemovePickups();  // wherever it respawns
    BotController& bot = m.Bot(0);
    bot.Xform().SetPosition(FarFromThePlayer(m));
    bot.totalFuel = 1000;
    const float start = bot.speed;
    m.runner.Seconds(2.95);
    EXPECT_EQ(bot.speed, start);
    m.runner.Seconds(0.1);
    EXPECT_EQ(bot.speed, start + 1);
    m.runner.Seconds(3);
    EXPECT_EQ(bot.speed, start + 2);

    // Dying keeps the speed for a second, then a new one is drawn.
    bot.speed = 77.5f;
    bot.BotDead();
    bot.totalFuel = 1000;
    m.runner.Seconds(0.95);
    EXPECT_EQ(bot.speed, 77.5f);
    m.runner.Seconds(0.1);
    EXPECT_GE(bot.speed, 10);
    EXPECT_LE(bot.speed, 48);
    EXPECT_EQ(bot.speed, std::floor(bot.speed));
}

TEST(BotDriver, TheBodyTakesPartInContactsOnlyInsideThePlayersWindow) {
    struct Case {
        int columns, rows;
        bool on;
    };
    const Case cases[] = {
        {0, 0, true},   {1, 0, true},   {-1, 0, true},  {0, 1, true},  {0, -1, true},
        {1, 1, true},   {-1, -1, true}, {1, -1, true},  {-1, 1, true}, {2, 0, false},
        {-2, 0, false}, {0, 2, false},  {0, -2, false}, {2, 2, false}, {-2, 1, false},
    };
    BotMatch m;
    m.Start(1);
    BotController& bot = m.Bot(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.columns << ", " << c.rows);
        bot.Xform().SetPosition(CellNearThePlayer(c.columns, c.rows));
        bot.UpdateME();
        EXPECT_EQ(bot.botBodyCollider->IsEnabled(), c.on);
        EXPECT_EQ(bot.BotCell(),
                  ArenaGeometry::CellIndex(bot.Xform().Position().x, bot.Xform().Position().z));
    }
    // Switched on again with its body off, a bot's body takes part until the window says not.
    bot.Xform().SetPosition(CellNearThePlayer(3, 3));
    bot.UpdateME();
    ASSERT_FALSE(bot.botBodyCollider->IsEnabled());
    m.Gm().StopBots();
    m.Gm().StartBots(1);
    EXPECT_TRUE(bot.botBodyCollider->IsEnabled());
}

// Far from the player the body passes through the blocks; near it the block destroys it.
TEST(BotDriver, AFarBotDrivesThroughBlocksUnharmed) {
    for (bool near : {false, true}) {
        SCOPED_TRACE(near ? "near the player" : "far from the player");
        BotMatch m;
        m.Start(1);
        BotController& bot = m.Bot(0);
        const Block& block = *m.Gm().blocks[14];
        const Vec3 onBlock{block.Xform().Position().x, 0.6f, block.Xform().Position().z};
        if (near) {
            m.player->Xform().SetPosition(onBlock + Vec3{0, 0, -30});
            GridManager::Instance->Init(m.player->Object());
        } else {
            m.player->Xform().SetPosition(SpawnFarFrom(m, onBlock));
            GridManager::Instance->Init(m.player->Object());
        }
        // A frame for the window to set the body, then onto the block.
        m.runner.Frames(1);
        bot.totalFuel = 1000;
        bot.Xform().SetPosition(onBlock);
        m.runner.Frames(20);
        EXPECT_EQ(Explosions(m.scene), near ? 1 : 0);
        EXPECT_EQ(bot.totalFuel >= 999, !near);
    }
}

// The game-over sequence stops the match's bots and switches them off, and still drives them
// until it has faded to the home screen.
TEST(BotDriver, ASwitchedOffBotIsDrivenOnThroughTheGameOverSequence) {
    BotMatch m;
    m.Start(2);
    m.runner.Seconds(1);
    BotController& bot = m.Bot(0);
    const BotController& idle = m.Bot(5);
    const Vec3 idleAt = idle.Xform().Position();
    bot.totalFuel = 1000;
    m.Gm().SinglePlayerGameOver();
    int frames = 0;
    while (bot.Object().ActiveSelf() && frames++ < 200)
        m.runner.Frames(1);
    ASSERT_FALSE(bot.Object().ActiveSelf());
    EXPECT_EQ(bot.Xform().Position(), bot.spawnPosition);
    EXPECT_FALSE(m.Bot(1).Object().ActiveSelf());

    // The other one runs dry while switched off: it respawns with new figures, but its new speed
    // would come from a routine, which a switched-off bot cannot start.
    BotController& dry = m.Bot(1);
    dry.totalFuel = 1;
    dry.speed = 33.5f;
    const float time = bot.timeInGame;
    const int fuel = bot.totalFuel;
    m.runner.Seconds(0.5);
    EXPECT_FALSE(bot.Object().ActiveSelf());
    EXPECT_GT(Vec3::Distance(bot.Xform().Position(), bot.spawnPosition), 1);
    EXPECT_NEAR(bot.timeInGame - time, 0.5f, 0.02f);

    while (!UIManager::Instance->homeView->ActiveInHierarchy() && frames++ < 400)
        m.runner.Frames(1);
    ASSERT_FALSE(m.Gm().isMultiplayerGame);
    EXPECT_LT(bot.totalFuel, fuel);
    const Vec3 parked = bot.Xform().Position();
    m.runner.Seconds(1.1);
    EXPECT_GE(dry.totalFuel, 5);
    EXPECT_EQ(dry.speed, 33.5f);
    EXPECT_EQ(bot.Xform().Position(), parked);
    EXPECT_EQ(idle.Xform().Position(), idleAt);
    EXPECT_FALSE(idle.Object().ActiveSelf());
}

}  // namespace
}  // namespace korvex
