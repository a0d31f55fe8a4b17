#pragma once

#include "core/services/Log.h"
#include "garage/RewardedVideo.h"

namespace korvex {

// Stands in for the advertising manager: notes the request in the log and pays nothing.
class LoggedRewardedVideo : public RewardedVideo {
public:
    explicit LoggedRewardedVideo(Log& log) : log_(&log) {}
    void ShowRewardingAds() override;

private:
    Log* log_;
};

}  // namespace korvex
