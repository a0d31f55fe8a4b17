#pragma once

namespace korvex {

// What the garage's watch button asks for when coins are short: a rewarded video, whose reward
// the advertising manager pays into the profile. The advertising manager implements this; until
// it is in the scene, LoggedRewardedVideo stands in.
class RewardedVideo {
public:
    virtual ~RewardedVideo() = default;
    virtual void ShowRewardingAds() = 0;
};

}  // namespace korvex
