/*
 * Stands in for an advertising network with objects that ignore loads and shows and never report
 * an advertisement as loaded.
 */
#include "core/services/AdNetwork.h"

namespace korvex {

namespace {
class NoInterstitial : public InterstitialAd {
public:
    void LoadAd(const AdRequest&) override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
    void Destroy() override {}
};

class NoRewardBasedVideo : public RewardBasedVideoAd {
public:
    void LoadAd(const AdRequest&, const std::string&) override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
};
}  // namespace

std::shared_ptr<InterstitialAd> NoAdNetwork::NewInterstitial(const std::string&) {
    return std::make_shared<NoInterstitial>();
}

RewardBasedVideoAd& NoAdNetwork::RewardBasedVideo() {
    // Built on the first call and kept, so later calls return the same object.
    if (!video_) video_ = std::make_unique<NoRewardBasedVideo>();
    return *video_;
}

}  // namespace korvex
