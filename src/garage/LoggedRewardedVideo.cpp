/*
 * Answers a rewarded video request with nothing but a log line.
 */
#include "garage/LoggedRewardedVideo.h"

namespace korvex {

void LoggedRewardedVideo::ShowRewardingAds() {
    log_->Info("rewarded video requested (no advertising service in this build)");
}

}  // namespace korvex
