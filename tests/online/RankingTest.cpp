// The live ranking of an online match: every registered player's car and every bot of the
// match by score, and the leaderboard's three rows.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bots/BotController.h"
#include "online/OnlineCars.h"
#include "profile/CarPaint.h"
#include "support/GameSceneFixture.h"
#include "support/OnlineWorld.h"

namespace korvex {
namespace {

using testing::GameSceneFixture;
using testing::OnlineGame;
using testing::OnlineWorld;

// A match of `humans` registered players' cars (in registration order) and `bots` bots with
// those scores, ranked by hand (the routine's period is not what these tests look at).
struct RankedMatch {
    GameSceneFixture g;
    std::vector<PlayerController*> humans;
    std::vector<BotController*> bots;

    RankedMatch(const std::vector<int>& humanScores, const std::vector<int>& botScores) {
        GameManager& gm = g.Manager();
        gm.StartBots(static_cast<int>(botScores.size()));
        for (std::size_t i = 0; i < botScores.size(); ++i) {
            bots.push_back(gm.botControllers[i].Get());
            bots.back()->botScore = botScores[i];
        }
        for (std::size_t i = 0; i < humanScores.size(); ++i) {
            PlayerController& car =
                testing::MakeOnlineCar(g.scene, 0, 1000 + 16 * static_cast<int>(i), false);
            car.playerScore = humanScores[i];
            car.txt_PlayerName->text = "human" + std::to_string(i);
            gm.list_playerControllers.emplace_back(&car);
            gm.list_viewIds.push_back(car.view->ViewId());
            gm.allRankings.emplace_back(car.Object());
            humans.push_back(&car);
        }
    }
    std::string Row(int r) { return g.Manager().txt_RankNameText[r]->text; }
    std::string Score(int r) { return g.Manager().txt_RankScoreText[r]->text; }
};

TEST(Ranking, PlacesGoByScoreWithHumansBeforeBotsAndEarlierRegistrationsFirst) {
    struct Case {
        const char* what;
        std::vector<int> humans, bots;
        std::vector<int> humanPlaces, botPlaces;
    } cases[] = {
        {"a human before a bot of the same score", {40}, {40, 10}, {0}, {1, 2}},
        {"the earlier registered of two equal humans first", {25, 25, 30}, {}, {1, 2, 0}, {}},
        {"30, 50, 50: the bots in index order, then the human", {30}, {50, 50}, {2}, {0, 1}},
        {"places 0 to count - 1 without gaps", {5, 9}, {7, 9, 1}, {3, 0}, {2, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RankedMatch m(c.humans, c.bots);
        GameManager& gm = m.g.Manager();
        gm.GetCurrentRanks();
        const std::size_t count = c.humans.size() + c.bots.size();
        ASSERT_GE(gm.allRankings.size(), count);
        for (std::size_t i = 0; i < c.humans.size(); ++i) {
            EXPECT_EQ(m.humans[i]->myRank, c.humanPlaces[i]) << "human " << i;
            EXPECT_FALSE(m.humans[i]->hasSetRank);
            EXPECT_EQ(gm.allRankings[static_cast<std::size_t>(c.humanPlaces[i])].Get(),
                      &m.humans[i]->Object());
        }
        for (std::size_t i = 0; i < c.bots.size(); ++i) {
            EXPECT_EQ(m.bots[i]->botRank, c.botPlaces[i]) << "bot " << i;
            EXPECT_FALSE(m.bots[i]->hasSetRank);
            EXPECT_EQ(gm.allRankings[static_cast<std::size_t>(c.botPlaces[i])].Get(),
                      &m.bots[i]->Object());
        }
    }
}

TEST(Ranking, TheLeaderboardShowsTheThreeLeadersInTheirColours) {
    RankedMatch m({40, 5}, {40, 10});
    DataManager& dm = m.g.Data();
    m.humans[0]->colorIndex = 3;
    m.bots[0]->randomColorIndex = 17;
    m.bots[1]->randomColorIndex = 0;
    m.g.Manager().GetCurrentRanks();

    EXPECT_EQ(m.Row(0), "1) human0");
    EXPECT_EQ(m.Score(0), "40");
    EXPECT_EQ(m.Row(1), "2) " + m.bots[0]->txt_BotName->text);
    EXPECT_EQ(m.Score(1), "40");
    EXPECT_EQ(m.Row(2), "3) " + m.bots[1]->txt_BotName->text);
    EXPECT_EQ(m.Score(2), "10");
    GameManager& gm = m.g.Manager();
    EXPECT_EQ(gm.txt_RankNameText[0]->color, dm.allColors[3]);
    EXPECT_EQ(gm.txt_RankScoreText[0]->color, dm.allColors[3]);
    EXPECT_EQ(gm.txt_RankNameText[1]->color, dm.allColors[17]);
    EXPECT_EQ(gm.txt_RankScoreText[2]->color, dm.allColors[0]);

    // A car in a vinyl has no colour of the table: its row keeps the colours it had.
    m.humans[0]->colorIndex = CarPaint::kFirstVinyl + 2;
    m.humans[0]->playerScore = 50;
    gm.GetCurrentRanks();
    EXPECT_EQ(m.Row(0), "1) human0");
    EXPECT_EQ(m.Score(0), "50");
    EXPECT_EQ(gm.txt_RankNameText[0]->color, dm.allColors[3]);

    // The leader's car goes (its owner left): the next car moves up into its row.
    m.g.scene.Destroy(&m.humans[0]->Object());
    m.g.runner.Frames(1);
    gm.ShowTopRanks();
    EXPECT_EQ(m.Row(0), "1) " + m.bots[0]->txt_BotName->text);
    EXPECT_EQ(m.Row(1), "2) " + m.bots[1]->txt_BotName->text);
    EXPECT_EQ(m.Row(2), "3) human1");
}

TEST(Ranking, NoPassChangesAnythingWhileAPlayerLeftNoticeWaits) {
    RankedMatch m({30}, {20, 10});
    GameManager& gm = m.g.Manager();
    gm.GetCurrentRanks();
    ASSERT_EQ(m.humans[0]->myRank, 0);
    const std::string leader = m.Row(0);

    gm.RemoveDisconnectedPlayer();
    m.bots[1]->botScore = 90;
    m.humans[0]->playerScore = 1;
    gm.GetCurrentRanks();
    EXPECT_EQ(m.humans[0]->myRank, 0);
    EXPECT_EQ(m.bots[1]->botRank, 2);
    EXPECT_EQ(m.Row(0), leader);

    // The notice is cleaned up once a registered car is gone; the next pass ranks again.
    ASSERT_TRUE(gm.isPlayerDisconnected);
    gm.isPlayerDisconnected = false;
    gm.GetCurrentRanks();
    EXPECT_EQ(m.bots[1]->botRank, 0);
    EXPECT_EQ(m.humans[0]->myRank, 2);
}

int LeftNotices(OnlineGame& g) {
    int n = 0;
    for (const std::string& line : g.scene.GetLog().Lines())
        n += line == "Player Disconnected ";
    return n;
}

// A player who leaves without a car registered in this game's match: the notice is dealt with
// in the frame it comes, though there is nothing to remove, and the ranking goes on.
TEST(Ranking, APlayerWhoLeavesWithoutARegisteredCarDoesNotStopTheRanking) {
    OnlineWorld world;
    OnlineGame& a = world.AddGame(61);
    ASSERT_TRUE(world.Join(a, "Ann"));
    // Ann's car stands still, neither driving nor burning fuel: only the ranking runs.
    a.LocalCar()->SetEnabled(false);
    GameManager& gm = a.Manager();

    // A room client without a game: it joins and goes without ever registering a car.
    Scene bare;
    net::RoomClient zed(bare, world.ClientSettings());
    auto stepZed = [&] { bare.RunFrame(1.0 / 60); };
    struct Path {
        const char* what;
        std::function<void()> leave;
    };
    const Path paths[] = {
        {"a connection that drops between joining and registering",
         [&] {
             ASSERT_TRUE(zed.Connect(NetworkManager::GameVersion(), "Zed"));
             ASSERT_TRUE(world.StepUntil([&] {
                 stepZed();
                 return zed.State() == RoomServiceState::ConnectedToMaster;
             }));
             ASSERT_TRUE(zed.JoinRandomRoom());
             ASSERT_TRUE(world.StepUntil([&] {
                 stepZed();
                 return zed.InRoom();
             }));
             zed.Disconnect();
             stepZed();
         }},
        {"a game that cannot make its car gives the match up right after joining",
         [&] {
             OnlineGame& bob = world.AddGame(62);
             auto& spawns = bob.Manager().spawnPositions;
             for (std::size_t i = GameManager::kBotSpawnPoints; i < spawns.size(); ++i)
                 spawns[i] = Vec3{NAN, NAN, NAN};
             bob.PressOnline("Bob");
         }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        const int notices = LeftNotices(a);
        path.leave();
        ASSERT_TRUE(world.StepUntil([&] { return LeftNotices(a) == notices + 1; }));
        EXPECT_FALSE(gm.isPlayerDisconnected) << "dealt with in the frame of the notice";
        EXPECT_EQ(gm.list_playerControllers.size(), 1u);
        gm.playersRank.clear();
        world.StepFrames(static_cast<int>(GameManager::kRankingPeriod * 60) + 2);
        EXPECT_EQ(gm.playersRank.size(), 1u + static_cast<std::size_t>(gm.numOfBotsInGame))
            << "a ranking pass since";
    }
}

// Two players who leave together: both their cars go in the one walk that follows.
TEST(Ranking, TwoPlayersLeavingTogetherAreBothRemovedInOneWalk) {
    OnlineWorld world;
    std::vector<OnlineGame*> games;
    const char* names[] = {"Ann", "Bob", "Cid", "Dee"};
    for (int i = 0; i < 4; ++i) {
        games.push_back(&world.AddGame(71 + i));
        ASSERT_TRUE(world.Join(*games.back(), names[i]));
    }
    OnlineGame& a = *games[0];
    ASSERT_TRUE(world.StepUntil([&] { return a.Manager().list_playerControllers.size() == 4; }));
    a.LocalCar()->SetEnabled(false);
    const int ann = a.LocalViewId(), dee = games[3]->LocalViewId();
    ASSERT_EQ(a.Manager().list_viewIds[1], games[1]->LocalViewId());
    ASSERT_EQ(a.Manager().list_viewIds[2], games[2]->LocalViewId());

    // Bob and Cid go while Ann's game waits, so that both notices reach it in one frame.
    world.paused = {&a, games[1], games[2]};
    games[1]->room.Disconnect();
    games[2]->room.Disconnect();
    world.StepFrames(10);
    world.paused = {games[1], games[2]};
    const int notices = LeftNotices(a);
    world.Step();
    ASSERT_EQ(LeftNotices(a), notices + 2) << "both notices in the same frame";
    EXPECT_EQ(a.Manager().list_viewIds, (std::vector<int>{ann, dee}));
    EXPECT_EQ(a.Manager().list_playerControllers.size(), 2u);
    EXPECT_FALSE(a.Manager().isPlayerDisconnected);
}

}  // namespace
}  // namespace korvex
