// The garage's rewarded video on the simulated ad network: what pays, what does not, and what
// the saved profile holds afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frontend/AdsLaunch.h"

namespace korvex {
namespace {

using test::AdsLaunch;
using test::GarageProfile;

constexpr const char* kLoading = "Loading a video\u2026";
constexpr const char* kNoVideo = "No video right now. Try again later.";

void PlayToTheEnd(AdsLaunch& game) {
    game.Runner().Seconds(game.Network().GetConfig().videoLength + 0.05);
    ASSERT_TRUE(game.OnScreen() && game.OnScreen()->rewarded);
}

int LinesWith(AdsLaunch& game, const std::string& line) {
    const auto& lines = game.GetScene().GetLog().Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

TEST(RewardedVideo, ASkippedVideoPaysNothingAndTheNextOneLoadsAndPays) {
    AdsLaunch game;
    game.AwaitLoad();
    game.OpenAdsPanel();
    game.WatchVideo();
    EXPECT_TRUE(game.GetScene().Audio().Paused()) << "the sound waits while the video shows";
    game.Runner().Seconds(1);
    ASSERT_FALSE(game.OnScreen()->rewarded);
    game.CloseAd();
    EXPECT_FALSE(game.GetScene().Audio().Paused());
    EXPECT_EQ(game.Data().myData.playerCoins, 0);
    EXPECT_EQ(game.Data().myStats.totalAdsWatched, 0);
    EXPECT_EQ(game.OnDisk<PlayerData>().playerCoins, 0);

    // The close started the next load.
    EXPECT_FALSE(game.Video().IsLoaded());
    game.AwaitLoad();
    game.WatchVideo();
    PlayToTheEnd(game);
    game.CloseAd();
    EXPECT_EQ(game.Data().myData.playerCoins, 200);
    EXPECT_EQ(game.OnDisk<PlayerStats>().totalAdsWatched, 1);
}

// Leaving the application pays like a finished video; the other event of the same video then
// pays nothing, in either order. The coins are on disk as soon as the first one came.
TEST(RewardedVideo, LeavingTheApplicationAndFinishingPayTwoHundredCoinsOnce) {
    for (bool leaveFirst : {true, false}) {
        SCOPED_TRACE(leaveFirst ? "left, then finished" : "finished, then left");
        AdsLaunch game;
        game.AwaitLoad();
        game.OpenAdsPanel();
        game.WatchVideo();
        // The advertisement's VISIT: the player follows it out of the game.
        auto leave = [&] {
            ASSERT_TRUE(game.Network().VisitAdOnScreen());
            game.Runner().Frames(1);
        };
        if (leaveFirst) {
            leave();
            EXPECT_EQ(game.OnDisk<PlayerData>().playerCoins, 200);
            EXPECT_EQ(game.OnDisk<PlayerStats>().totalAdsWatched, 1);
            EXPECT_TRUE(game.OnScreen()) << "the video is still there on the way back";
            PlayToTheEnd(game);
        } else {
            PlayToTheEnd(game);
            EXPECT_EQ(game.Data().myData.playerCoins, 200);
            leave();
        }
        game.CloseAd();
        EXPECT_EQ(game.Data().myData.playerCoins, 200);
        EXPECT_EQ(game.Data().myStats.totalAdsWatched, 1);
        EXPECT_EQ(game.OnDisk<PlayerData>().playerCoins, 200);
        EXPECT_EQ(game.OnDisk<PlayerStats>().totalAdsWatched, 1);
        EXPECT_EQ(game.Menu().txt_CoinAmount->text, "200") << "the garage's coins";
        EXPECT_EQ(game.Ui().txt_CoinAmount->text, "200") << "the home screen's coins";
    }
}

TEST(RewardedVideo, TheThirtiethPaidVideoEarnsSpecialTwoAndLaterOnesStillPay) {
    GarageProfile profile;
    profile.stats.totalAdsWatched = 28;
    AdsLaunch game(profile);
    game.AwaitLoad();
    game.OpenAdsPanel();
    for (int video = 29; video <= 31; ++video) {
        SCOPED_TRACE("video " + std::to_string(video));
        game.WatchVideo();
        PlayToTheEnd(game);
        game.CloseAd();
        EXPECT_EQ(game.Data().myStats.totalAdsWatched, video);
        EXPECT_EQ(game.Data().myData.playerCoins, 200 * (video - 28));
        const AchievementsData saved = game.OnDisk<AchievementsData>();
        EXPECT_EQ(saved.specialAchievements[AdsManager::kVideosSpecial], video >= 30);
        EXPECT_EQ(game.OnDisk<PlayerData>().playerCoins, 200 * (video - 28));
        game.AwaitLoad();
    }
}

// A watch press without a loaded video shows nothing and starts a load; the press after it
// shows the video. The panel says which it is.
TEST(RewardedVideo, TheWatchButtonLoadsWhenNoVideoIsThereAndShowsItOnceLoaded) {
    SimulatedAdNetwork::Config empty = test::QuickAds();
    empty.fillRate = 0;
    AdsLaunch game(GarageProfile{}, empty);
    game.AwaitLoad();
    // Opening the ads panel asks for a video again after the failed first one.
    game.OpenAdsPanel();
    game.AwaitLoad();
    EXPECT_EQ(LinesWith(game, "rewarded video not loaded: no fill"), 2);
    EXPECT_EQ(game.TextOf("txt_VideoStatus"), kNoVideo);

    game.Network().SetConfig(test::QuickAds());
    game.Click("btn_WatchVideo");
    EXPECT_FALSE(game.OnScreen());
    EXPECT_EQ(game.TextOf("txt_VideoStatus"), kLoading);
    game.AwaitLoad();
    EXPECT_TRUE(game.Video().IsLoaded());
    EXPECT_EQ(game.TextOf("txt_VideoStatus"), "");
    game.Click("btn_WatchVideo");
    ASSERT_TRUE(game.OnScreen());
    EXPECT_EQ(game.OnScreen()->format, AdOnScreen::Format::RewardedVideo);
}

// The ads panel asks for a video each time it opens; a video shown while that request was
// pending must still pay, and the next one must load.
TEST(RewardedVideo, AVideoShownWhileARequestIsPendingPaysAndTheNextOneLoads) {
    AdsLaunch game;
    game.AwaitLoad();
    game.OpenAdsPanel();  // the request is pending: the loaded video stands
    for (int video = 1; video <= 2; ++video) {
        SCOPED_TRACE("video " + std::to_string(video));
        game.WatchVideo();
        PlayToTheEnd(game);
        game.CloseAd();
        EXPECT_EQ(game.Data().myData.playerCoins, 200 * video);
        game.AwaitLoad();
        EXPECT_TRUE(game.Video().IsLoaded());
    }
}

}  // namespace
}  // namespace korvex
