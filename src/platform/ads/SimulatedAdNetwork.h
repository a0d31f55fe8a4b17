#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/scene/Scene.h"
#include "core/services/AdNetwork.h"
#include "core/services/Settings.h"

namespace korvex {

// An ad network of our own with the shape of a mobile ad SDK, for the desktop and the tests. A
// load answers after `loadDelay` seconds: a network error for a share `failureRate` of loads,
// otherwise an advertisement for a share `fillRate` of them and "no fill" for the rest; loads
// for an ad unit of another publisher, or before Initialize, fail too. An interstitial's close
// button works once it has shown for `interstitialLength` seconds; a rewarded video pays after
// `videoLength` seconds unless it is closed before. Time is the scene's unscaled time, so a
// fixed frame time gives the same run every time; the scene's application pause notices tell it
// when the player leaves.
//
// Identifiers have the form the network issues: "pub-<publisher>~<app>" for the application,
// "pub-<publisher>/<unit>" for an ad unit, numbers in decimal.
class SimulatedAdNetwork : public AdNetwork {
public:
    struct Config {
        double fillRate = 1;
        double failureRate = 0;
        double loadDelay = 1;
        double interstitialLength = 5;
        double videoLength = 15;
        std::string advertiserUrl;  // what VISIT opens

        // The [ads] table of the settings ("ads.fill_rate", ...). A value that is not a
        // number or out of range leaves its default and is described in `problems`.
        static Config FromSettings(const Settings& settings, std::vector<std::string>& problems);
    };

    // Serves `scene` as one of its frame services until it is destroyed (before the scene).
    explicit SimulatedAdNetwork(Scene& scene);
    SimulatedAdNetwork(Scene& scene, Config config, std::uint64_t seed = 1);
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    const Config& GetConfig() const;
    // Applies to loads made from now on.
    void SetConfig(const Config& config);

    void Initialize(const std::string& appId) override;
    std::shared_ptr<InterstitialAd> NewInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<RewardBasedVideoAd> RewardBasedVideo() override;
    std::optional<AdOnScreen> OnScreen() const override;
    bool CloseAdOnScreen() override;
    bool VisitAdOnScreen() override;
    // The events due by the scene's unscaled time; the sound waits while something shows.
    void ServiceFrame() override;

    // On a clock of the caller's (ServiceFrame uses the scene's): the events due by `now`, in
    // order. What their handlers start waits for the next call.
    void DeliverEvents(double now);

    struct Impl;  // named by the advertisement objects in the source file

private:
    // While the application is in the background the countdown of the advertisement on screen
    // waits (the player leaves through it only by its own button).
    void OnApplicationPause(bool paused);

    Scene* scene_;
    std::shared_ptr<Impl> impl_;
    ListenerToken pauseListener_;
};

}  // namespace korvex
