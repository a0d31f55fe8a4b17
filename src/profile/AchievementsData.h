#pragma once

#include <array>

namespace korvex {

// Achievement progress (myAchievements.dat), fields in stream order.
struct AchievementsData {
    std::array<int, 16> achievementsCurrentLevel{};
    std::array<int, 16> collectRewardCoins{};
    std::array<bool, 16> isAchievementComplete{};
    std::array<bool, 5> specialAchievements{};

    bool operator==(const AchievementsData&) const = default;
};

}  // namespace korvex
