#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvex {

// The definition of one tiered achievement: designer data shipped with the game
// (assets/achievements.json), never written by it.
struct Achievements {
    static constexpr std::size_t kTierCount = 5;

    std::string AchievementName;  // a label for the designer; no rule or screen reads it
    std::array<std::int32_t, kTierCount> achievementTargetValue{};
    std::array<std::int32_t, kTierCount> achievementRewards{};
    bool isAchievementComplete = false;  // completion is per player, in AchievementsData
};

}  // namespace korvex
