/*
 * Turns both interstitial calls into information lines; the log is held by pointer and must
 * outlive the object.
 */
#include "match/LoggedInterstitialAds.h"

namespace korvex {

void LoggedInterstitialAds::RequestInterstitial() {
    log_->Info("interstitial requested (no advertising service in this build)");
}

void LoggedInterstitialAds::ShowInterstitialAd() {
    log_->Info("interstitial shown (no advertising service in this build)");
}

}  // namespace korvex
