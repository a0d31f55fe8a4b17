#pragma once

namespace korvex {

// The interstitials the online match flow asks for: one requested during a match so that it
// has loaded by the end, and shown at the end if it has. The advertising manager implements
// this; until it is in the scene, LoggedInterstitialAds stands in.
class InterstitialAds {
public:
    virtual ~InterstitialAds() = default;
    virtual void RequestInterstitial() = 0;
    virtual void ShowInterstitialAd() = 0;
};

}  // namespace korvex
