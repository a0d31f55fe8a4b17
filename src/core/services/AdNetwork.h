#pragma once

#include <memory>
#include <optional>
#include <string>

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

    double SecondsLeft() const { return elapsed < length ? length - elapsed : 0; }
};

// An advertising network with the shape of a mobile ad SDK: initialise with the application's
// identifier, interstitials and the shared rewarded video with their loads, shows and events.
// The scene pumps it between frames (DeliverEvents), tells it when the application goes to
// the background and back, and holds the viewer's side: what is on screen and its close
// button.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual void Initialize(const std::string& appId) = 0;
    virtual std::shared_ptr<InterstitialAd> NewInterstitial(const std::string& adUnitId) = 0;
    virtual RewardBasedVideoAd& RewardBasedVideo() = 0;

    // The scene, before each frame: the events due by `now` (unscaled seconds), in order.
    virtual void DeliverEvents(double now) = 0;
    // The application went to the background (true) or came back. Leaving while an
    // advertisement is on screen is the player following it out of the game.
    virtual void OnApplicationPause(bool paused) = 0;

    virtual std::optional<AdOnScreen> OnScreen() const = 0;
    // The close button of the advertisement on screen; false when there is none or it cannot
    // be closed yet.
    virtual bool CloseAdOnScreen() = 0;
};

// A build without an ad network: nothing ever loads or shows, and no event comes.
class NoAdNetwork : public AdNetwork {
public:
    void Initialize(const std::string&) override {}
    std::shared_ptr<InterstitialAd> NewInterstitial(const std::string& adUnitId) override;
    RewardBasedVideoAd& RewardBasedVideo() override;
    void DeliverEvents(double) override {}
    void OnApplicationPause(bool) override {}
    std::optional<AdOnScreen> OnScreen() const override { return std::nullopt; }
    bool CloseAdOnScreen() override { return false; }

private:
    std::unique_ptr<RewardBasedVideoAd> video_;
};

}  // namespace korvex
