// The interstitial of the online matches, driven through the calls the online match flow
// makes: the match manager counts each online match at its start and, at its end, shows the
// interstitial every third match.
#include <gtest/gtest.h>

#include <string>

#include "frontend/AdsLaunch.h"
#include "match/GameManager.h"

namespace korvex {
namespace {

using test::AdsLaunch;

// One online match: its start (count, maybe a request), the match while the request loads,
// its end (maybe the interstitial).
struct Match {
    bool loads = true;  // the network fills this match's request
    bool requests;      // a new interstitial is asked for at the start
    bool shows;         // one is on screen after the end
};

TEST(Interstitial, EveryThirdOnlineMatchEndsWithTheNewestLoadedInterstitial) {
    const Match matches[] = {
        {true, false, false}, {true, true, false}, {false, true, false},  // failed before the 3rd
        {true, false, false}, {true, true, false}, {true, true, true},
    };
    AdsLaunch game;
    GameManager& gm = *GameManager::Instance;
    for (int m = 0; m < 6; ++m) {
        const Match& c = matches[m];
        SCOPED_TRACE("online match " + std::to_string(m + 1));
        SimulatedAdNetwork::Config config = test::QuickAds();
        config.fillRate = c.loads ? 1 : 0;
        game.Network().SetConfig(config);

        const InterstitialAd* before = game.Ads().Interstitial();
        gm.CountOnlineMatchForInterstitial();
        const InterstitialAd* after = game.Ads().Interstitial();
        EXPECT_EQ(after != nullptr && after != before, c.requests);
        game.AwaitLoad();
        if (!c.loads) {
            EXPECT_EQ(game.Ads().Interstitial(), nullptr) << "a failed load destroys it";
        }

        const bool third = m % 3 == 2;
        EXPECT_EQ(gm.ShowInterstitialAfterOnlineMatch(), third);
        EXPECT_EQ(gm.numOfMultiplayerGamesPlayed, (m + 1) % 3);
        game.Runner().Frames(1);
        ASSERT_EQ(game.OnScreen().has_value(), c.shows);
        if (!c.shows) continue;

        EXPECT_EQ(game.OnScreen()->format, AdOnScreen::Format::Interstitial);
        EXPECT_TRUE(game.GetScene().Audio().Paused());
        EXPECT_FALSE(game.Network().CloseAdOnScreen()) << "its close button waits";
        game.Runner().Seconds(config.interstitialLength);
        game.CloseAd();
        EXPECT_FALSE(game.OnScreen());
        EXPECT_FALSE(game.GetScene().Audio().Paused());
        EXPECT_EQ(game.Ads().Interstitial(), nullptr) << "closed, so destroyed";
    }
}

// Leaving the application destroys the interstitial while it is still on screen: the player
// comes back to it and closes it, and the sound comes back with the close.
TEST(Interstitial, LeavingTheApplicationDuringAnInterstitialLeavesItToBeClosed) {
    AdsLaunch game;
    GameManager& gm = *GameManager::Instance;
    for (int m = 0; m < 3; ++m) {
        gm.CountOnlineMatchForInterstitial();
        game.AwaitLoad();
    }
    ASSERT_TRUE(gm.ShowInterstitialAfterOnlineMatch());
    game.Runner().Frames(1);
    ASSERT_TRUE(game.OnScreen());
    // Its VISIT leaves the game through it.
    ASSERT_TRUE(game.Network().VisitAdOnScreen());
    game.Runner().Frames(1);
    EXPECT_EQ(game.Ads().Interstitial(), nullptr);
    game.Runner().Seconds(game.Network().GetConfig().interstitialLength);
    EXPECT_TRUE(game.GetScene().Audio().Paused());
    game.CloseAd();
    EXPECT_FALSE(game.GetScene().Audio().Paused());
    // The next cycle asks for a new one as before.
    gm.CountOnlineMatchForInterstitial();
    gm.CountOnlineMatchForInterstitial();
    EXPECT_NE(game.Ads().Interstitial(), nullptr);
}

}  // namespace
}  // namespace korvex
