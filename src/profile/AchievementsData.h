/*
 * Holds achievement progress in fixed-size arrays that start at zero and false, so a
 * default-constructed record is already the first-launch state. The sizes belong to the saved
 * format: decoding refuses an array of another length.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvex {

// Achievement progress, saved as myAchievements.dat. Field order is the stream order.
struct AchievementsData {
    static constexpr std::size_t kAchievementCount = 16;
    static constexpr std::size_t kSpecialCount = 5;

    std::array<std::int32_t, kAchievementCount> achievementsCurrentLevel{};
    std::array<std::int32_t, kAchievementCount> collectRewardCoins{};
    std::array<bool, kAchievementCount> isAchievementComplete{};
    std::array<bool, kSpecialCount> specialAchievements{};

    static AchievementsData FirstLaunch() { return AchievementsData{}; }

    bool operator==(const AchievementsData&) const = default;
};

}  // namespace korvex
