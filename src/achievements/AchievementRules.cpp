/*
 * Applies the tier rules to records the caller passes in, with no global state and no saving. The
 * order is TierTest, then CompletionClamp for the same index, then CheckChallengesSpecial, which
 * reads the count that TierTest raises.
 */
#include "achievements/AchievementRules.h"

namespace korvex::AchievementRules {

namespace {
constexpr int kLastLevel = static_cast<int>(Achievements::kTiers) - 1;

bool IsAchievement(int index) {
    return index >= 0 && static_cast<std::size_t>(index) < AchievementsData::kAchievementCount;
}
}  // namespace

bool TierTest(int index, const std::function<bool(int target)>& passes,
              const std::vector<Achievements>& definitions, AchievementsData& progress,
              PlayerStats& stats) {
    // The index must fit both the fixed progress arrays and the definitions, which may be a
    // shorter or empty list.
    if (!IsAchievement(index) || static_cast<std::size_t>(index) >= definitions.size())
        return false;
    const auto i = static_cast<std::size_t>(index);
    if (progress.isAchievementComplete[i]) return false;
    const int level = progress.achievementsCurrentLevel[i];
    if (level < 0 || level > kLastLevel) return false;
    const auto l = static_cast<std::size_t>(level);
    const Achievements& def = definitions[i];
    if (!passes(def.achievementTargetValue[l])) return false;
    progress.collectRewardCoins[i] += def.achievementRewards[l];
    progress.achievementsCurrentLevel[i] = level + 1;
    stats.totalChallengesCompleted += 1;
    return true;
}

void CompletionClamp(int index, AchievementsData& progress) {
    if (!IsAchievement(index)) return;
    const auto i = static_cast<std::size_t>(index);
    // Passing the last tier makes the level 5; it returns to 4 and the achievement is closed to
    // further tests.
    if (progress.achievementsCurrentLevel[i] > kLastLevel) {
        progress.achievementsCurrentLevel[i] = kLastLevel;
        progress.isAchievementComplete[i] = true;
    }
}

bool CheckChallengesSpecial(const PlayerStats& stats, AchievementsData& progress) {
    bool& earned = progress.specialAchievements[kChallengesSpecial];
    // With 29 challenges this returns false, with 30 it returns true once, and later calls return
    // false because the flag is set.
    if (earned || stats.totalChallengesCompleted < kChallengesForSpecial) return false;
    earned = true;
    return true;
}

}  // namespace korvex::AchievementRules
