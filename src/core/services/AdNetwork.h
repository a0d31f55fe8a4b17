#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/scene/FrameService.h"
#include "core/ui/ListenerList.h"

namespace korvex {

// What a load asks for. The game sends empty requests: no keywords, targeting or extras.
struct AdRequest {};

struct AdFailedToLoadEventArgs {
    std::string message;
};

// What a rewarded video says it pays (the network's own idea of the reward).
struct Reward {
    std::string type;
    double amount = 0;
};

// A full-screen advertisement for one ad unit. Each object loads and shows once; a new one is
// made for the next advertisement. Events come between frames on the game's thread; an object
// that has been destroyed, or that the game no longer holds, gets none.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the advertisement if it has loaded and nothing else is on screen.
    virtual void Show() = 0;
    // Frees the advertisement: not loaded any more, no more events.
    virtual void Destroy() = 0;

    ListenerList<InterstitialAd&> OnAdLoaded;
    ListenerList<InterstitialAd&, const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
    ListenerList<InterstitialAd&> OnAdOpening;
    ListenerList<InterstitialAd&> OnAdClosed;
    ListenerList<InterstitialAd&> OnAdLeavingApplication;
};

// The one rewarded-video object of the application: every load goes into it, a show uses the
// loaded video up. A load while a video is loading or loaded changes nothing.
class RewardBasedVideoAd {
public:
    virtual ~RewardBasedVideoAd() = default;
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    ListenerList<RewardBasedVideoAd&> OnAdLoaded;
    ListenerList<RewardBasedVideoAd&, const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
    ListenerList<RewardBasedVideoAd&> OnAdOpening;
    ListenerList<RewardBasedVideoAd&> OnAdStarted;
    ListenerList<RewardBasedVideoAd&, const Reward&> OnAdRewarded;
    ListenerList<RewardBasedVideoAd&> OnAdClosed;
    ListenerList<RewardBasedVideoAd&> OnAdLeavingApplication;
};

// The advertisement the player is looking at, for whoever draws it (the window's ad panel, the
// automation script's state).
struct AdOnScreen {
    enum class Format { Interstitial, RewardedVideo };
    Format format = Format::Interstitial;
    double length = 0;      // seconds: an interstitial's wait for its close button, a video's run
    double elapsed = 0;     // seconds shown so far
    bool closable = false;  // a video can always be closed (early: without its reward)
    bool rewarded = false;  // a video that has played to its end
    bool paused = false;    // the application is in the background: the countdown waits

    double SecondsLeft() const { return elapsed < length ? length - elapsed : 0; }
};

// An advertising network with the shape of a mobile ad SDK: initialise with the application's
// identifier, interstitials and the shared rewarded video with their loads, shows and events.
// The app adds it to the scene as a frame service before the scene is built (game code finds
// it with GetScene().FindService<AdNetwork>(); without one nothing loads), so its events come
// at the start of a frame. It also holds the viewer's side: what is on screen, its close
// button and its own button to the advertiser. While an advertisement is on screen the game's
// sound is paused; while the application is in the background its countdown waits.
class AdNetwork : public FrameService {
public:
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::shared_ptr<InterstitialAd> NewInterstitial(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<RewardBasedVideoAd> RewardBasedVideo() = 0;

    virtual std::optional<AdOnScreen> OnScreen() const = 0;
    // The close button of the advertisement on screen; false when there is none or it cannot
    // be closed yet.
    virtual bool CloseAdOnScreen() = 0;
    // The advertisement's own button (VISIT): the advertiser's address opens, and the player
    // leaves the application through the advertisement. False when none is on screen.
    virtual bool VisitAdOnScreen() = 0;
};

}  // namespace korvex
