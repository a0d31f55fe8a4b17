// Coins and statistics at the largest number a profile holds stay there, whatever adds to them;
// so does the price of the next car.

#include <gtest/gtest.h>

#include <limits>

#include "achievements/AchievementManager.h"
#include "frontend/AdsLaunch.h"

namespace korvex {
namespace {

using test::AdsLaunch;
using test::GarageLaunch;
using test::GarageProfile;

constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kNearly = 2147483600;

TEST(LargeFigures, ACollectionPastTheLargestCoinCountStopsThere) {
    GarageProfile profile;
    profile.data.playerCoins = kNearly;
    profile.progress.achievementsCurrentLevel[0] = 1;
    profile.progress.collectRewardCoins[0] = 150;
    GarageLaunch game(profile);
    game.Click("btn_Achievements");
    game.Click("collectButtons_0");
    game.Runner().Seconds(1.7);
    EXPECT_EQ(game.TextOf("txt_CoinAmount"), std::to_string(kMost));
    game.Click("btn_Back");
    EXPECT_EQ(game.Data().myData.playerCoins, kMost);
    EXPECT_EQ(game.Ui().txt_CoinAmount->text, std::to_string(kMost));
    EXPECT_EQ(game.OnDisk<PlayerData>().playerCoins, kMost);
}

// So many cars counted that the price is the largest coin count: the ads panel opens, and the
// video's coins and count stop at the top.
TEST(LargeFigures, AVideoPastTheLargestCoinCountStopsThereAndThePriceToo) {
    GarageProfile profile;
    profile.data.playerCoins = kNearly;
    profile.stats.carsUnlocked = kMost;
    profile.stats.totalAdsWatched = kMost;
    AdsLaunch game(profile);
    game.AwaitLoad();
    game.OpenAdsPanel();
    EXPECT_EQ(game.Unlock().CurrentCarValue(), kMost);
    game.WatchVideo();
    game.Runner().Seconds(game.Network().GetConfig().videoLength + 0.05);
    EXPECT_EQ(game.Data().myData.playerCoins, kMost);
    EXPECT_EQ(game.Data().myStats.totalAdsWatched, kMost);
    EXPECT_EQ(game.OnDisk<PlayerData>().playerCoins, kMost);
    EXPECT_EQ(game.TextOf("txt_CoinAmount"), std::to_string(kMost));
}

TEST(LargeFigures, ARunAddsToFiguresAtTheTopWithoutWrapping) {
    GarageProfile profile;
    profile.data.playerCoins = kNearly;
    PlayerStats& s = profile.stats;
    s.games = s.kills = s.fuel = s.speedUp = s.speedDown = s.totalSurviveTime = kMost;
    s.total1st = s.totalChallengesCompleted = kMost;
    profile.progress.collectRewardCoins[2] = kMost - 10;
    GarageLaunch game(profile);
    AchievementManager::Instance->CheckAchievements(5000, 30, 40, 600, 0, 20, 5, 5);
    const PlayerStats& after = game.Data().myStats;
    for (std::int32_t figure :
         {after.games, after.kills, after.fuel, after.speedUp, after.speedDown,
          after.totalSurviveTime, after.total1st, after.totalChallengesCompleted})
        EXPECT_EQ(figure, kMost);
    EXPECT_EQ(game.Data().myData.playerCoins, kMost);
    EXPECT_EQ(game.Data().myAchievements.collectRewardCoins[2], kMost);
    EXPECT_EQ(game.OnDisk<PlayerStats>(), after);
}

// A count below nothing (a profile edited by hand) prices the next car as the first.
TEST(LargeFigures, ANegativeCountOfCarsPricesTheFirstCar) {
    GarageProfile profile;
    profile.stats.carsUnlocked = -5;
    GarageLaunch game(profile);
    game.Open();
    EXPECT_EQ(game.Unlock().CurrentCarValue(), 300);
}

}  // namespace
}  // namespace korvex
