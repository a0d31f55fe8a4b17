// The game stopping at any write of a paid video's saves: the next launch has the video's coins
// or nothing of it, never more, and no count or special achievement without its coins.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "frontend/AdsLaunch.h"
#include "support/KillLoop.h"

namespace korvex {
namespace {

using test::AdsLaunch;
using test::GameLaunch;
using test::GarageProfile;

TEST(RewardCrash, AStopAtAnyWriteNeverLosesPaidCoinsNorPaysTwice) {
    GarageProfile profile;
    profile.data.playerCoins = 100;
    profile.stats.totalAdsWatched = 29;  // the video that earns special achievement 2
    int paidRuns = 0;
    for (int stopAt = 0;; ++stopAt) {
        SCOPED_TRACE("writes stop at step " + std::to_string(stopAt));
        const std::string dir = test::FreshDataDir("-" + std::to_string(stopAt));
        bool stopped = false;
        {
            AdsLaunch game(profile, test::QuickAds(), dir);
            game.AwaitLoad();
            game.OpenAdsPanel();
            game.WatchVideo();
            int step = 0;
            // From the stop on nothing reaches the disk, as if the game had been killed there.
            game.Files().SetFaultHook([&](PosixFileStore::WriteStep) {
                if (step++ == stopAt) stopped = true;
                return !stopped;
            });
            game.Runner().Seconds(game.Network().GetConfig().videoLength + 0.05);
            ASSERT_EQ(game.Data().myData.playerCoins, 300);
        }
        GameLaunch next(dir);
        const int coins = next.Data().myData.playerCoins;
        const int watched = next.Data().myStats.totalAdsWatched;
        const bool special = next.Data().myAchievements.specialAchievements[2];
        ASSERT_TRUE(coins == 100 || coins == 300) << coins;
        if (coins == 100) {
            EXPECT_EQ(watched, 29) << "counted without its coins";
        } else {
            ++paidRuns;
            EXPECT_TRUE(watched == 29 || watched == 30) << watched;
        }
        EXPECT_TRUE(!special || watched == 30) << "special achievement 2 without 30 videos";
        if (!stopped) {
            EXPECT_EQ(coins, 300);
            EXPECT_EQ(watched, 30);
            EXPECT_TRUE(special);
            break;
        }
    }
    EXPECT_GT(paidRuns, 1) << "some stops fall after the coins' save";
}

// The real game killed with SIGKILL in the middle of a paid video's saves.
TEST(RewardCrash, AKillDuringAVideosSavesNeverLosesItsCoins) {
    constexpr int kVideos = 3;
    GarageProfile start;
    start.stats.totalAdsWatched = 28;  // the second video earns special achievement 2
    std::string script = "click btn_Garage\nseconds 0.6\nclick btn_UnlockCar\nseconds 0.3\n";
    for (int i = 0; i < kVideos; ++i)
        script += "click btn_WatchVideo\nseconds 0.6\nclose-ad\nseconds 0.3\n";
    test::KillLoop loop(test::FreshDataDir(), script,
                        "[ads]\nfill_rate = 1.0\nfailure_rate = 0.0\nload_delay = 0.2\n"
                        "video_length = 0.4\n");
    start.WriteTo(loop.Dir());
    ASSERT_TRUE(loop.Calibrate());
    const test::ProfileOnDisk watched = test::ReadProfile(loop.Dir());
    ASSERT_EQ(watched.data.playerCoins, 200 * kVideos);
    ASSERT_EQ(watched.stats.totalAdsWatched, 28 + kVideos);

    std::mt19937 rng(20240624);
    const test::KillFigures figures = loop.KillRuns(
        test::KillCount(30), rng, [&](const std::string& dir) { start.WriteTo(dir); },
        [&](const test::ProfileOnDisk& after, bool traces, test::KillFigures& f) {
            const int counted = after.stats.totalAdsWatched - 28;
            const int coins = after.data.playerCoins;
            EXPECT_EQ(coins % 200, 0);
            EXPECT_GE(coins, 200 * counted) << "a video counted without its coins";
            EXPECT_EQ(coins, 200 * counted) << "a paid video not counted";
            const bool special = after.progress.specialAchievements[2];
            EXPECT_EQ(special, counted >= 2) << "special achievement 2 goes with the 30th video";
            f.midSave += traces || coins != 200 * counted || special != (counted >= 2);
            f.coinsLost += coins < 200 * counted;
        });
    figures.Record("videos");
}

}  // namespace
}  // namespace korvex
