// The game stopping at any write of a paid video's saves: the next launch has the video's coins
// or nothing of it, never more, and no count or special achievement without its coins.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/AdsLaunch.h"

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

}  // namespace
}  // namespace korvex
