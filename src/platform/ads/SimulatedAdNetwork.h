#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/services/AdNetwork.h"
#include "core/services/Settings.h"

namespace korvex {

// An ad network of our own with the shape of a mobile ad SDK, for the desktop and the tests. A
// load answers after `loadDelay` seconds: a network error for a share `failureRate` of loads,
// otherwise an advertisement for a share `fillRate` of them and "no fill" for the rest; loads
// for an ad unit of another publisher, or before Initialize, fail too. An interstitial's close
// button works once it has shown for `interstitialLength` seconds; a rewarded video pays after
// `videoLength` seconds unless it is closed before. Time is the scene's unscaled time, so a
// fixed frame time gives the same run every time.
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

        // The [ads] table of the settings ("ads.fill_rate", ...). A value that is not a
        // number or out of range leaves its default and is described in `problems`.
        static Config FromSettings(const Settings& settings, std::vector<std::string>& problems);
    };

    SimulatedAdNetwork();
    explicit SimulatedAdNetwork(Config config, std::uint64_t seed = 1);
    ~SimulatedAdNetwork() override;

    const Config& GetConfig() const;
    // Applies to loads made from now on.
    void SetConfig(const Config& config);

    void Initialize(const std::string& appId) override;
    std::shared_ptr<InterstitialAd> NewInterstitial(const std::string& adUnitId) override;
    RewardBasedVideoAd& RewardBasedVideo() override;
    void DeliverEvents(double now) override;
    void OnApplicationPause(bool paused) override;
    std::optional<AdOnScreen> OnScreen() const override;
    bool CloseAdOnScreen() override;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace korvex
