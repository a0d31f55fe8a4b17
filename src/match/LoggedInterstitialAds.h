#pragma once

#include "core/services/Log.h"
#include "match/InterstitialAds.h"

namespace korvex {

// Stands in for the advertising manager: notes each request and showing in the log.
class LoggedInterstitialAds : public InterstitialAds {
public:
    explicit LoggedInterstitialAds(Log& log) : log_(&log) {}
    void RequestInterstitial() override;
    void ShowInterstitialAd() override;

private:
    Log* log_;
};

}  // namespace korvex
