// The online match from the home screen's button to the home screen again: connecting, the
// room, the match with its bots, the death and the records; failures on the way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <chrono>

#include "arena/Block.h"
#include "arena/Pickup.h"
#include "bots/BotController.h"
#include "content/GameProbe.h"
#include "frontend/AdsLaunch.h"
#include "support/GameLaunch.h"
#include "support/GameSceneFixture.h"
#include "support/OnlineWorld.h"

namespace korvex {
namespace {

using testing::GameSceneFixture;
using testing::OnlineGame;
using testing::OnlineWorld;

// Both the named object and its Text component must exist, since the component is used without a
// null check.
std::string TextOf(OnlineGame& g, const char* name) {
    return g.Named(name).GetComponent<Text>()->text;
}

TEST(OnlineFlow, TheOnlineButtonLeadsIntoAMatchAndTheDeathBackHomeWithTheRunRecorded) {
    OnlineWorld world;
    // The directory is kept in a variable so that a second game can be opened on it and read what
    // the first has saved.
    const std::string dir = test::FreshDataDir();
    OnlineGame& g = world.AddGame(31, dir);
    g.PressOnline("Ann");
    // The name is on disk before the service has answered anything.
    EXPECT_EQ(GameSceneFixture(1, dir).Data().myData.playerName, "Ann");
    // No step of the world lies between the press and these checks, so they see the panel as the
    // button itself leaves it.
    EXPECT_TRUE(g.Active(g.Ui().connectingPanel));
    EXPECT_EQ(TextOf(g, "txt_ConnectionStatus"), "Connecting to Server...");
    EXPECT_FALSE(g.Named("btn_ConnectionFail").ActiveSelf());
    EXPECT_TRUE(g.Ui().isConnecting);

    ASSERT_TRUE(world.StepUntil([&] { return g.LocalCar() != nullptr; }));
    GameManager& gm = g.Manager();
    EXPECT_FALSE(g.Ui().isConnecting);
    EXPECT_FALSE(g.Active(g.Ui().connectingPanel));
    EXPECT_FALSE(g.Active(g.Ui().homeView));
    EXPECT_TRUE(g.Active(g.Ui().gameView));
    EXPECT_TRUE(g.Active(gm.panel_LeaderBoard));
    EXPECT_TRUE(gm.isMultiplayerGame);
    // The number of bots varies from match to match, so the test checks its limits, then uses the
    // actual number for the rest.
    EXPECT_GE(gm.numOfBotsInGame, GameManager::kFewestBots);
    EXPECT_LE(gm.numOfBotsInGame, GameManager::kMostBots);
    // The bots of the match are the first ones in the list. With 5 in the game, indices 0 to 4 are
    // active and the others are off.
    for (int i = 0; i < static_cast<int>(gm.botControllers.size()); ++i)
        EXPECT_EQ(gm.botControllers[static_cast<std::size_t>(i)]->Object().ActiveSelf(),
                  i < gm.numOfBotsInGame);
    for (const auto& block : gm.blocks)
        EXPECT_EQ(block->Xform().Position(), block->OriginalPosition());
    // Made at one of the online cars' spawn points (and a frame down the road from it);
    // registered only when its message is back.
    PlayerController& car = *g.LocalCar();
    const Vec3 at = car.Xform().Position();
    bool atOnlineSpawn = false;
    // The points before kBotSpawnPoints belong to the bots and are skipped. x and y must match
    // exactly; z has a margin of 1 for the first frame's drive, which at a speed of 16 is 16 / 60,
    // about 0.27.
    for (std::size_t i = GameManager::kBotSpawnPoints; i < gm.spawnPositions.size(); ++i) {
        const Vec3& p = gm.spawnPositions[i];
        atOnlineSpawn = atOnlineSpawn || (p.x == at.x && p.y == at.y && at.z - p.z < 1);
    }
    EXPECT_TRUE(atOnlineSpawn);
    // The car already exists but is not in the list yet, because even its owner waits for the
    // registration message to come back from the room.
    EXPECT_TRUE(gm.list_playerControllers.empty());
    ASSERT_TRUE(world.StepUntil([&] { return g.Registered(); }));

    world.StepFrames(130);  // the first ranking pass, 2 s in
    EXPECT_EQ(TextOf(g, "txt-Speed"), "Speed : 16.0");
    const std::string rank = TextOf(g, "txt-Rank");
    // rfind with position 0 tests for a prefix. The number after "of" is left out because it
    // includes a random part. myRank counts from 0, so the display adds one.
    EXPECT_EQ(rank.rfind("Rank : " + std::to_string(car.myRank + 1) + " of ", 0), 0u) << rank;
    EXPECT_EQ(TextOf(g, "txt_RankNameText_0").rfind("1) ", 0), 0u);
    const std::string state = DescribeGameState(g.scene);
    // The state description gives the rank as stored, counted from 0, unlike the text on the
    // screen.
    EXPECT_NE(state.find("\"online\":{\"room\":\"" + g.room.RoomName() +
                         "\",\"players\":1,\"bots\":" + std::to_string(gm.numOfBotsInGame) +
                         ",\"rank\":" + std::to_string(car.myRank) + "}"),
              std::string::npos)
        << state;
    EXPECT_NE(state.find("\"lastRun\":null"), std::string::npos);

    // The last unit of fuel: the car dies below one, leaves the room, and the run is recorded.
    car.totalFuel = 1;
    // One frame adds about 0.017 and carries the timer past one second. The fuel tick then takes
    // the last unit, 1 - 1 = 0, which is below one and ends the run.
    car.updateUITimer = 0.99f;
    const int before = g.Data().myStats.games;
    // The car is destroyed when its room is left, which leaves the reference dangling. The handle
    // can still be asked whether the object exists; the reference must not be used after the step.
    const Handle<PlayerController> alive(car);
    world.StepFrames(2);
    EXPECT_FALSE(alive) << "gone with the room";
    EXPECT_FALSE(g.room.InRoom());
    EXPECT_TRUE(gm.isGameOver);
    EXPECT_EQ(g.Data().myStats.games, before + 1);
    ASSERT_TRUE(gm.LastOnlineRun());
    // The 130 frames above and the few around them come to a little over two seconds, recorded as
    // whole seconds.
    EXPECT_EQ(gm.LastOnlineRun()->survive, 2);
    EXPECT_EQ(gm.LastOnlineRun()->speed, 16);
    EXPECT_EQ(g.Data().myStats.lastScore, gm.LastOnlineRun()->score);
    const std::string after = DescribeGameState(g.scene);
    EXPECT_NE(after.find("\"online\":null"), std::string::npos);
    EXPECT_NE(after.find("\"lastRun\":{\"score\":" + std::to_string(gm.LastOnlineRun()->score) +
                         ",\"kills\":0,\"speed\":16,\"survive\":2,"),
              std::string::npos)
        << after;
    // 210 frames are 3.5 seconds, enough for the game to go back to the home screen by itself.
    world.StepFrames(3 * 60 + 30);
    EXPECT_TRUE(g.Active(g.Ui().homeView));
    EXPECT_FALSE(gm.isMultiplayerGame);
}

// An online match cannot stop for one player: the pause panel opens over the running match,
// the focus loss opens nothing, and LEAVE MATCH ends the run where it stands, recorded, with
// its result on the home screen.
TEST(OnlineFlow, ThePausePanelOpensOverTheRunningMatchAndLeaveMatchRecordsTheRun) {
    OnlineWorld world;
    OnlineGame& g = world.AddGame(32, test::FreshDataDir());
    g.PressOnline("Ann");
    ASSERT_TRUE(world.StepUntil([&] { return g.Registered(); }));
    PlayerController& car = *g.LocalCar();
    world.StepFrames(20);
    // Pausing and resuming the application stands for losing and regaining focus. The panel is
    // checked after the return, when a solo-style pause would still be showing.
    g.scene.App().SetPaused(true);
    world.StepFrames(2);
    g.scene.App().SetPaused(false);
    EXPECT_FALSE(g.Active(g.Named("pausePanel"))) << "the match keeps driving";

    g.runner.PressKey(Key::Back);
    world.StepFrames(1);
    ASSERT_TRUE(g.Active(g.Named("pausePanel")));
    EXPECT_EQ(TextOf(g, "btn_LeaveRunLabel"), "LEAVE MATCH");
    EXPECT_TRUE(g.Active(g.Named("txt_PauseNote")));
    // An open panel alone does not count as paused: the state must go on reporting a running game.
    EXPECT_NE(DescribeGameState(g.scene).find("\"paused\":false"), std::string::npos);
    // Position and time are copied here, so that half a second of frames under the open panel can
    // be measured against them.
    const Vec3 at = car.Xform().Position();
    const double time = g.scene.GetTime().time;
    world.StepFrames(30);
    EXPECT_NE(car.Xform().Position(), at) << "the car drives under the panel";
    EXPECT_GT(g.scene.GetTime().time, time);

    // Read before the click, so that the check afterwards also catches a run recorded twice.
    const int games = g.Data().myStats.games;
    ASSERT_TRUE(g.runner.Click(g.Named("btn_LeaveRun")));
    world.StepFrames(2);
    EXPECT_EQ(g.Data().myStats.games, games + 1) << "recorded";
    ASSERT_TRUE(g.Manager().LastOnlineRun());
    EXPECT_FALSE(g.room.InRoom());
    ASSERT_TRUE(world.StepUntil([&] { return g.Active(g.Named("resultCard")); }));
    EXPECT_EQ(TextOf(g, "txt_ResultTitle"), "ONLINE MATCH");
    const GameManager::OnlineRun& run = *g.Manager().LastOnlineRun();
    // The rank is stored from 0 and shown from 1: a rank of 2 among 14 cars reads "3 of 14".
    EXPECT_EQ(TextOf(g, "txt_ResultValue_2"),
              std::to_string(run.rank + 1) + " of " + std::to_string(run.cars));
    // The division is between integers and drops the remainder, so a score of 57 gives 5 coins.
    EXPECT_EQ(TextOf(g, "txt_ResultValue_3"), std::to_string(run.score / 10)) << "coins earned";
}

TEST(OnlineFlow, AFailedConnectionSaysSoAndItsButtonGoesBackHome) {
    const std::string dir = test::FreshDataDir();
    net::RoomClientSettings nobody;
    nobody.server = ServerAddress{"127.0.0.1", 9};  // nothing answers there
    nobody.connection.timeoutMs = 300;
    // Built directly instead of through an OnlineWorld, so no server runs beside it and the
    // attempt can only time out.
    OnlineGame g(nobody, 32, dir);
    g.PressOnline("Bea");
    // The connection timeout runs in real time, not in game frames, so the loop is bounded by the
    // clock. If the button does not appear by the deadline, the checks below fail instead of the
    // test hanging.
    const auto deadline = test::HangGuardDeadline();
    while (!g.Named("btn_ConnectionFail").ActiveSelf() &&
           std::chrono::steady_clock::now() < deadline)
        g.runner.Frames(1);
    EXPECT_EQ(TextOf(g, "txt_ConnectionStatus"), "Connecting Failed... Try Again Later");
    EXPECT_TRUE(g.Named("btn_ConnectionFail").ActiveSelf());
    EXPECT_TRUE(g.Active(g.Ui().connectingPanel));
    EXPECT_TRUE(g.Ui().isConnecting) << "the indicator spins on";
    // The name is saved even though no connection came about.
    EXPECT_EQ(GameSceneFixture(1, dir).Data().myData.playerName, "Bea");

    ASSERT_TRUE(g.runner.Click(g.Named("btn_ConnectionFail")));
    g.runner.Frames(1);
    EXPECT_FALSE(g.Active(g.Ui().connectingPanel));
    EXPECT_FALSE(g.Ui().isConnecting);
    EXPECT_TRUE(g.Active(g.Ui().homeView));
    EXPECT_EQ(g.room.State(), RoomServiceState::Disconnected);
}

// One online match as the online flow starts and ends it, without a room: `between` runs while
// it goes on; the game is home again afterwards.
template <class Runner, class Between>
void PlayOfflineMatch(GameManager& gm, Runner& runner, Between between,
                      std::vector<std::string>& log) {
    // The order is fixed: the match starts, `between` runs, then the match ends. The caller can
    // thus look at what the start set off before the end has its own effects.
    gm.StartMultiplayerGame();
    between();
    // Copied before the match ends. A different position right afterwards shows that the end moved
    // the pickups, and it is logged before the next frame runs.
    const Vec3 canister = gm.resetFuelControllersPos[0]->Xform().Position();
    gm.MultiplayerGameOver(10, 0, 16, 3, 40, 1, 0, 0);
    if (gm.resetFuelControllersPos[0]->Xform().Position() != canister)
        log.push_back("pickups reset");
    runner.Frames(1);
}

TEST(OnlineFlow, AnInterstitialIsRequestedFromTheSecondMatchAndShownAtTheEndOfEveryThird) {
    test::AdsLaunch game;
    GameManager& gm = *GameManager::Instance;
    std::vector<std::string> log;
    // Six matches make two rounds of three, which shows that the counting starts over after an ad
    // has been shown.
    for (int n = 1; n <= 6; ++n) {
        log.push_back("start " + std::to_string(n));
        // Taken before the match starts: a request is recognised by a different, non-null ad
        // object afterwards.
        const InterstitialAd* before = game.Ads().Interstitial();
        PlayOfflineMatch(
            gm, game.Runner(),
            [&] {
                const InterstitialAd* now = game.Ads().Interstitial();
                if (now != nullptr && now != before) log.push_back("request");
                // Waits for the ad to load while the match goes on, so that a missing ad at the
                // end is due to the counting and not to slow loading.
                game.AwaitLoad();
            },
            log);
        if (game.OnScreen()) {
            log.push_back("shown");
            // The ad runs its full configured length before it is closed; the next match starts
            // only after that.
            game.Runner().Seconds(game.Network().GetConfig().interstitialLength);
            game.CloseAd();
        }
        log.push_back("end " + std::to_string(n));
        game.Runner().Seconds(3.2);  // home again
    }
    // The ad requested in match 2 is not shown when that match ends. Match 3 requests one again
    // and shows it, and its end is also where the pickups are reset. Match 4 requests nothing,
    // just like match 1.
    EXPECT_EQ(
        log, (std::vector<std::string>{"start 1", "end 1",   "start 2",       "request", "end 2",
                                       "start 3", "request", "pickups reset", "shown",   "end 3",
                                       "start 4", "end 4",   "start 5",       "request", "end 5",
                                       "start 6", "request", "pickups reset", "shown",   "end 6"}));
    // The sixth match is a third one again, so the counter is back at 0 and not at 6.
    EXPECT_EQ(gm.numOfMultiplayerGamesPlayed, 0);
}

TEST(OnlineFlow, TheThirtiethFinishedMatchEarnsSpecialAchievementOneOnce) {
    const std::string dir = test::FreshDataDir();
    {
        GameSceneFixture g(1, dir);
        GameManager& gm = g.Manager();
        // Starting at 28 makes the first match the 29th, which must not earn the achievement, and
        // the second the 30th, which must. The third shows that going past 30 does not take it
        // away.
        gm.numOfConsecutiveGames = 28;
        auto& special = g.Data().myAchievements.specialAchievements;
        std::vector<std::string> log;
        // PlayOfflineMatch needs a log to write to, but this test does not read it.
        auto play = [&] {
            PlayOfflineMatch(
                gm, g.runner, [&] { g.runner.Frames(2); }, log);
            g.runner.Seconds(3.2);
        };
        play();
        EXPECT_FALSE(special[GameManager::kConsecutiveGamesSpecial]);
        play();
        EXPECT_TRUE(special[GameManager::kConsecutiveGamesSpecial]);
        EXPECT_EQ(gm.numOfConsecutiveGames, 30);
        play();
        EXPECT_TRUE(special[GameManager::kConsecutiveGamesSpecial]);
    }
    // The first game has been destroyed at the end of its block, so this one knows only what was
    // saved in the directory.
    GameSceneFixture reloaded(1, dir);
    EXPECT_TRUE(reloaded.Data().myAchievements.specialAchievements[1]);
    EXPECT_EQ(reloaded.Manager().numOfConsecutiveGames, 0) << "counted per run of the game";
}

TEST(OnlineFlow, APlayerWhoseConnectionDropsLeavesTheOthersMatchWhichGoesOn) {
    net::ServerSettings quick = OnlineWorld::Defaults();
    // One second instead of the default keeps the wait short, and lets the limit of four seconds
    // below show that this setting is the one in effect.
    quick.timeoutMs = 1000;
    OnlineWorld world(quick);
    OnlineGame& a = world.AddGame(41);
    OnlineGame& b = world.AddGame(42);
    ASSERT_TRUE(world.Join(a, "Ann"));
    ASSERT_TRUE(world.Join(b, "Bob"));
    const int carB = b.LocalViewId();
    ASSERT_TRUE(world.StepUntil([&] { return a.Manager().list_playerControllers.size() == 2; }));

    // Ann circles on a full tank, her game's clock keeping to the wall clock's.
    a.LocalCar()->totalFuel = 400;
    a.runner.HoldAt(0.8f);
    world.paced = true;

    // Bob's game stops answering: the server gives up on him after its timeout (and ENet's
    // half-second ping), well within the default timeout of 4 s.
    world.paused.push_back(&b);
    // Measured on the real clock, because that is what the server's timeout follows.
    const auto lost = std::chrono::steady_clock::now();
    ASSERT_TRUE(world.StepUntil([&] { return a.Manager().list_playerControllers.size() == 1; }));
    EXPECT_LT(std::chrono::steady_clock::now() - lost, std::chrono::seconds(4));
    EXPECT_EQ(a.CarOf(carB), nullptr);
    EXPECT_EQ(a.Manager().list_viewIds, std::vector<int>{a.LocalViewId()});
    // A little over two seconds, which gives the ranking time for another pass without Bob.
    world.StepFrames(130);
    EXPECT_TRUE(a.Manager().isMultiplayerGame);
    EXPECT_FALSE(a.Manager().isGameOver);
    EXPECT_FALSE(a.LocalCar()->IsDead());
    // myRank is an index into allRankings, so the row it points to must hold Ann's own car. An
    // index left over from the two-car ranking could miss it.
    EXPECT_EQ(a.Manager().allRankings[static_cast<std::size_t>(a.LocalCar()->myRank)].Get(),
              &a.LocalCar()->Object())
        << "ranked again once Bob's car had gone";

    // Bob's game comes back to a dropped connection: his run ends there, recorded, and he goes
    // home instead of driving on in a room that is gone.
    world.paused.clear();
    // Pacing only mattered while the server's timeout was running; without it the remaining frames
    // need not wait for the clock.
    world.paced = false;
    ASSERT_TRUE(world.StepUntil([&] { return b.Manager().isGameOver; }));
    ASSERT_TRUE(b.Manager().LastOnlineRun());
    world.StepFrames(3 * 60 + 30);
    EXPECT_TRUE(b.Active(b.Ui().homeView));
    EXPECT_FALSE(b.Manager().isMultiplayerGame);
}

}  // namespace
}  // namespace korvex
