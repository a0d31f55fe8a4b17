/*
 * Loads and shows two kinds of ad through the scene's AdNetwork service, a rewarded video and an
 * interstitial, and pays the player for the video. The ad ids are read from the settings first,
 * then the first frame initializes the network and asks for a video. After that the ad events
 * drive the flow: they update the status text, pay through DataManager and load the next video
 * when one closes. hasRewarded and hasRewardVideoRequested carry the video's state between these
 * calls. An interstitial is loaded only on request, so RequestInterstitial has to come before
 * ShowInterstitialAd.
 */
#include "frontend/AdsManager.h"

#include "core/math/Saturating.h"
#include "core/scene/Scene.h"
#include "match/UIManager.h"
#include "profile/DataManager.h"

namespace korvex {

namespace {
constexpr const char* kVideoLoading = "Loading a video\u2026";
constexpr const char* kNoVideo = "No video right now. Try again later.";
}  // namespace

void AdsManager::OnCreate() {
    PublishInstance(this);
    const Settings& settings = GetScene().GetSettings();
    androidAppId = settings.String("ads.app_id");
    androidRewardAdId = settings.String("ads.rewarded_video_unit_id");
    interstitialAdId = settings.String("ads.interstitial_unit_id");
}

void AdsManager::OnDestroy() {
    RetractInstance(this);
}

void AdsManager::OnFirstFrame() {
    if (AdNetwork* network = Network()) network->Initialize(androidAppId);
    RequestRewardBasedVideo();
}

AdNetwork* AdsManager::Network() const {
    return GetScene().FindService<AdNetwork>();
}

void AdsManager::RequestRewardBasedVideo() {
    // The video object is fetched and subscribed to once; later calls go straight to LoadAd, so no
    // handler is added twice. Without a network the pointer stays null and the next call looks for
    // the service again.
    if (rewardBasedVideo == nullptr) {
        AdNetwork* network = Network();
        if (network == nullptr) {
            ShowVideoStatus(kNoVideo);
            return;
        }
        rewardBasedVideo = network->RewardBasedVideo();
        // The handlers stay for the manager's whole life.
        RewardBasedVideoAd& v = *rewardBasedVideo;
        auto& h = videoHandlers_;
        h.push_back(v.OnAdLoaded.Add([this](auto& s) { HandleRewardBasedVideoLoaded(s); }));
        h.push_back(v.OnAdFailedToLoad.Add(
            [this](auto& s, const auto& a) { HandleRewardBasedVideoFailedToLoad(s, a); }));
        h.push_back(v.OnAdOpening.Add([this](auto& s) { HandleRewardBasedVideoOpened(s); }));
        h.push_back(v.OnAdStarted.Add([this](auto& s) { HandleRewardBasedVideoStarted(s); }));
        h.push_back(v.OnAdRewarded.Add(
            [this](auto& s, const auto& r) { HandleRewardBasedVideoRewarded(s, r); }));
        h.push_back(v.OnAdClosed.Add([this](auto& s) { HandleRewardBasedVideoClosed(s); }));
        h.push_back(v.OnAdLeavingApplication.Add(
            [this](auto& s) { HandleRewardBasedVideoLeftApplication(s); }));
    }
    rewardBasedVideo->LoadAd(AdRequest{}, androidRewardAdId);
    // The video can already be loaded here, in which case the text is cleared at once; otherwise
    // the loaded or failed handler replaces it.
    ShowVideoStatus(rewardBasedVideo->IsLoaded() ? "" : kVideoLoading);
}

void AdsManager::RequestRewardVideo() {
    // A pending request turns further calls into no-ops until the video closes or fails to load,
    // the two events that clear this flag.
    if (hasRewardVideoRequested) return;
    RequestRewardBasedVideo();
    hasRewardVideoRequested = true;
    hasRewarded = false;
}

void AdsManager::ShowRewardingAds() {
    if (rewardBasedVideo != nullptr && rewardBasedVideo->IsLoaded()) {
        rewardBasedVideo->Show();
    } else {
        // With no video ready this only starts a load. The loaded handler doesn't show the video,
        // so the player has to ask again.
        RequestRewardBasedVideo();
    }
}

void AdsManager::RequestInterstitial() {
    // The earlier interstitial goes with its handlers, so a late event of it can never reach
    // the new one.
    interstitialHandlers_.clear();
    AdNetwork* network = Network();
    interstitial = network != nullptr ? network->NewInterstitial(interstitialAdId) : nullptr;
    if (!interstitial) return;
    InterstitialAd& ad = *interstitial;
    auto& h = interstitialHandlers_;
    h.push_back(
        ad.OnAdFailedToLoad.Add([this](auto& s, const auto& a) { HandleOnAdFailedToLoad(s, a); }));
    h.push_back(ad.OnAdOpening.Add([this](auto& s) { HandleOnAdOpened(s); }));
    h.push_back(ad.OnAdClosed.Add([this](auto& s) { HandleOnAdClosed(s); }));
    h.push_back(
        ad.OnAdLeavingApplication.Add([this](auto& s) { HandleOnAdLeavingApplication(s); }));
    ad.LoadAd(AdRequest{});
}

void AdsManager::ShowInterstitialAd() {
    // Unlike ShowRewardingAds, this requests nothing when no interstitial is ready.
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

void AdsManager::HandleRewardBasedVideoLoaded(RewardBasedVideoAd&) {
    ShowVideoStatus("");
}

void AdsManager::HandleRewardBasedVideoFailedToLoad(RewardBasedVideoAd&,
                                                    const AdFailedToLoadEventArgs& args) {
    // Lets RequestRewardVideo try again; no new load starts from here.
    hasRewardVideoRequested = false;
    GetScene().GetLog().Info("rewarded video not loaded: " + args.message);
    ShowVideoStatus(kNoVideo);
}

void AdsManager::HandleRewardBasedVideoOpened(RewardBasedVideoAd&) {}

void AdsManager::HandleRewardBasedVideoStarted(RewardBasedVideoAd&) {}

void AdsManager::HandleRewardBasedVideoRewarded(RewardBasedVideoAd&, const Reward&) {
    PayReward();
}

void AdsManager::HandleRewardBasedVideoLeftApplication(RewardBasedVideoAd&) {
    // Leaving the game from the video pays like the reward event. If both come for one video, the
    // first pays and hasRewarded stops the second.
    PayReward();
}

void AdsManager::HandleRewardBasedVideoClosed(RewardBasedVideoAd&) {
    // A request made before this video was shown was used up by it: the next video loads and
    // may pay again whether or not one was pending.
    RequestRewardBasedVideo();
    hasRewarded = false;
    hasRewardVideoRequested = false;
}

void AdsManager::HandleOnAdFailedToLoad(InterstitialAd&, const AdFailedToLoadEventArgs& args) {
    GetScene().GetLog().Info("interstitial not loaded: " + args.message);
    DestroyInterstitial();
}

void AdsManager::HandleOnAdOpened(InterstitialAd&) {}

void AdsManager::HandleOnAdClosed(InterstitialAd&) {
    DestroyInterstitial();
}

void AdsManager::HandleOnAdLeavingApplication(InterstitialAd&) {
    DestroyInterstitial();
}

void AdsManager::DestroyInterstitial() {
    // Destroy needs the object, so it runs before the reset. A second call finds the pointer empty
    // and skips it.
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
    interstitialHandlers_.clear();
}

void AdsManager::PayReward() {
    if (hasRewarded) return;
    hasRewarded = true;
    DataManager* dm = DataManager::Instance;
    if (dm == nullptr) return;
    AddSaturating(dm->myData.playerCoins, kRewardCoins);
    AddSaturating(dm->myStats.totalAdsWatched, 1);
    if (UIManager* ui = UIManager::Instance) ui->UpdateCoinTexts();
    // The count was raised just above, so this video is included. Testing with >= sets the
    // achievement again on later videos, which changes nothing once it is true.
    if (dm->myStats.totalAdsWatched >= kVideosForSpecial)
        dm->myAchievements.specialAchievements[kVideosSpecial] = true;
    // The coins, the count and the special achievement in one save: a game that stops on the
    // way keeps all of the video or none of it.
    dm->SaveProfile();
}

void AdsManager::ShowVideoStatus(const std::string& text) {
    if (Text* t = txt_VideoStatus.Get()) t->text = text;
}

}  // namespace korvex
