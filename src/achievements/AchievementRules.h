#pragma once

#include <functional>
#include <vector>

#include "achievements/Achievements.h"
#include "profile/AchievementsData.h"
#include "profile/PlayerStats.h"

namespace korvex::AchievementRules {

// Achievement 15, "Unlock T Car": tested with carsUnlocked after each car bought with coins.
inline constexpr int kUnlockCars = 15;
// Special achievement 3: this many achievement tiers and challenges completed.
inline constexpr int kChallengesSpecial = 3;
inline constexpr int kChallengesForSpecial = 30;

// The tier test of achievement `index`: unless it is complete, when `passes` holds for the
// target of its current level, that tier's reward joins its pending coins, its level rises by
// one and one more challenge counts as completed. One test passes at most one tier. True when a
// tier was passed. An index or level outside the definitions passes nothing.
bool TierTest(int index, const std::function<bool(int target)>& passes,
              const std::vector<Achievements>& definitions, AchievementsData& progress,
              PlayerStats& stats);

// An achievement whose level went past the last tier stays at level 4 and is complete.
void CompletionClamp(int index, AchievementsData& progress);

// Special achievement 3 once enough challenges are completed; true when it was set now.
bool CheckChallengesSpecial(const PlayerStats& stats, AchievementsData& progress);

}  // namespace korvex::AchievementRules
