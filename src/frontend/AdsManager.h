#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/services/AdNetwork.h"
#include "core/ui/ListenerToken.h"
#include "core/ui/Widgets.h"

namespace korvex {

// The advertising manager: initialises the ad network once, keeps one rewarded video loaded and
// pays its reward into the saved profile, and loads and shows the interstitial when the match
// manager asks. The three identifiers are build settings ("ads.app_id",
// "ads.rewarded_video_unit_id", "ads.interstitial_unit_id"); the network is the scene's frame
// service, and without one no advertisement ever loads.
class AdsManager : public Behaviour {
public:
    static constexpr InstanceSlot<AdsManager> Instance{};

    static constexpr std::int32_t kRewardCoins = 200;
    // Special achievement 2 comes with the 30th paid video.
    static constexpr int kVideosSpecial = 2;
    static constexpr std::int32_t kVideosForSpecial = 30;

    // The garage's ads panel tells here whether a video is on its way (optional).
    Handle<Text> txt_VideoStatus;

    void OnCreate() override;
    void OnDestroy() override;
    // Initialises the network and loads the first video.
    void OnFirstFrame() override;

    // The scene's buttons: asks for a video unless a request is pending.
    void RequestRewardVideo();
    // The watch button: shows the loaded video, or starts loading one.
    void ShowRewardingAds();
    // The online match flow: a new interstitial, loading for the end of the match.
    void RequestInterstitial();
    // The online match flow: shows the interstitial if it has loaded.
    void ShowInterstitialAd();

    void HandleRewardBasedVideoLoaded(RewardBasedVideoAd& sender);
    void HandleRewardBasedVideoFailedToLoad(RewardBasedVideoAd& sender,
                                            const AdFailedToLoadEventArgs& args);
    void HandleRewardBasedVideoOpened(RewardBasedVideoAd& sender);
    void HandleRewardBasedVideoStarted(RewardBasedVideoAd& sender);
    void HandleRewardBasedVideoRewarded(RewardBasedVideoAd& sender, const Reward& reward);
    void HandleRewardBasedVideoClosed(RewardBasedVideoAd& sender);
    void HandleRewardBasedVideoLeftApplication(RewardBasedVideoAd& sender);
    void HandleOnAdFailedToLoad(InterstitialAd& sender, const AdFailedToLoadEventArgs& args);
    void HandleOnAdOpened(InterstitialAd& sender);
    void HandleOnAdClosed(InterstitialAd& sender);
    void HandleOnAdLeavingApplication(InterstitialAd& sender);

    // The interstitial of the last request, until it is destroyed.
    const InterstitialAd* Interstitial() const { return interstitial.get(); }

private:
    // The scene's ad network, or nullptr in a build without one.
    AdNetwork* Network() const;
    void RequestRewardBasedVideo();
    void PayReward();
    void DestroyInterstitial();
    void ShowVideoStatus(const std::string& text);

    std::string androidAppId;
    std::string androidRewardAdId;
    std::string interstitialAdId;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardBasedVideoAd> rewardBasedVideo;
    bool hasRewardVideoRequested = false;
    bool hasRewarded = false;

    std::vector<ListenerToken> videoHandlers_;
    std::vector<ListenerToken> interstitialHandlers_;
};

}  // namespace korvex
