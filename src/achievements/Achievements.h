#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace korvex {

// The designer's definition of one tiered achievement: the target and the coin reward of each
// of its five tiers. Shipped with the game's content (assets/achievements.json), never written.
struct Achievements {
    static constexpr std::size_t kTiers = 5;

    std::string AchievementName;
    std::array<std::int32_t, kTiers> achievementTargetValue{};
    std::array<std::int32_t, kTiers> achievementRewards{};
    bool isAchievementComplete = false;  // not read; completion is kept per player
};

}  // namespace korvex
