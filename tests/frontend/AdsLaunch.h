#pragma once

// The whole game on a profile of the test's choosing, with the build's settings and the
// simulated ad network, the advertising manager and the network at hand.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/AdsManager.h"
#include "garage/GarageFixture.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/posix/ConfigFile.h"
#include "profile/EmbeddedAssets.h"

namespace korvex::test {

// Quick enough for tests, the same shape as the defaults.
inline SimulatedAdNetwork::Config QuickAds() {
    SimulatedAdNetwork::Config c;
    c.loadDelay = 0.5;
    c.interstitialLength = 1;
    c.videoLength = 2;
    return c;
}

inline std::shared_ptr<const Settings> BuildSettings() {
    auto settings = std::make_shared<Settings>();
    if (auto text = FindEmbeddedAsset("settings.toml")) {
        if (auto parsed = ParseConfig(*text, "settings.toml")) settings->Merge(*parsed);
    }
    return settings;
}

class AdsLaunch : public GarageLaunch {
public:
    explicit AdsLaunch(const GarageProfile& profile = {},
                       SimulatedAdNetwork::Config config = QuickAds(),
                       const std::string& dir = FreshDataDir())
        : GarageLaunch(profile, SceneConfig{nullptr, 1, BuildSettings()}, dir, 0),
          network_(std::make_unique<SimulatedAdNetwork>(GetScene(), config)) {
        // The network serves the scene from before its first frame, as in the game.
        Runner().Frames(1);
    }

    SimulatedAdNetwork& Network() { return *network_; }
    AdsManager& Ads() { return *AdsManager::Instance; }
    RewardBasedVideoAd& Video() { return *network_->RewardBasedVideo(); }
    std::optional<AdOnScreen> OnScreen() { return network_->OnScreen(); }

    // Lets the pending load answer.
    void AwaitLoad() { Runner().Seconds(network_->GetConfig().loadDelay + 0.05); }
    // The garage open on a profile too poor for its next car: the ads panel shows.
    void OpenAdsPanel() {
        Open();
        Click("btn_UnlockCar");
        ASSERT_TRUE(Active("adsPanel"));
    }
    // The watch button with a video loaded: the video is on screen from the next frame.
    void WatchVideo() {
        ASSERT_TRUE(Video().IsLoaded());
        Click("btn_WatchVideo");
        ASSERT_TRUE(OnScreen());
        Runner().Frames(1);
    }
    // Closes what is on screen once it can be closed.
    void CloseAd() {
        ASSERT_TRUE(network_->CloseAdOnScreen());
        Runner().Frames(1);
    }

private:
    // Goes before the scene.
    std::unique_ptr<SimulatedAdNetwork> network_;
};

}  // namespace korvex::test
