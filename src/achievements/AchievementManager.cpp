/*
 * Folds a finished run into the player's statistics and coins, then measures the achievements
 * against the result. All progress lives in DataManager; this class changes it in place. The order
 * matters: statistics first, since the tier tests read them, then the tests, then the clamping of
 * levels that ran past the last tier, then the special achievement that counts passed challenges,
 * and the save last.
 */
#include "achievements/AchievementManager.h"

#include <algorithm>

#include "achievements/AchievementCatalog.h"
#include "core/math/Saturating.h"
#include "core/scene/Scene.h"
#include "match/UIManager.h"
#include "profile/DataManager.h"

namespace korvex {

void AchievementManager::OnCreate() {
    PublishInstance(this);
}

void AchievementManager::OnDestroy() {
    RetractInstance(this);
}

DataManager* AchievementManager::Rules() {
    DataManager* data = DataManager::Instance;
    // The exact size is what lets callers index allAchievements with any number below
    // kAchievementCount.
    if (data == nullptr || data->allAchievements.size() != AchievementCatalog::kAchievementCount) {
        GetScene().GetLog().Info("achievements: no definitions; no progress is recorded");
        return nullptr;
    }
    return data;
}

// Passes one tier a call at most. With targets 10, 20, 30 and level 0, a value of 25 only raises
// the level to 1; the tier at 20 has to wait for another call.
bool AchievementManager::TestTier(int index, const std::function<bool(std::int32_t)>& holds) {
    DataManager* data = Rules();
    if (data == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= AchievementCatalog::kAchievementCount)
        return false;
    const auto i = static_cast<std::size_t>(index);
    AchievementsData& progress = data->myAchievements;
    if (progress.isAchievementComplete[i]) return false;
    const std::int32_t level = progress.achievementsCurrentLevel[i];
    // The level indexes the tier arrays. It can be one past their end after the last tier is
    // passed, until ClampCompletion runs.
    if (level < 0 || level >= static_cast<std::int32_t>(Achievements::kTierCount)) return false;
    const Achievements& def = data->allAchievements[i];
    const auto tier = static_cast<std::size_t>(level);
    if (!holds(def.achievementTargetValue[tier])) return false;
    // Added rather than assigned, so rewards of earlier tiers not yet collected are kept.
    AddSaturating(progress.collectRewardCoins[i], def.achievementRewards[tier]);
    progress.achievementsCurrentLevel[i] = level + 1;
    AddSaturating(data->myStats.totalChallengesCompleted, 1);
    return true;
}

bool AchievementManager::TestTierReached(int index, std::int32_t value) {
    return TestTier(index, [value](std::int32_t target) { return value >= target; });
}

void AchievementManager::ClampCompletion(int index) {
    DataManager* data = DataManager::Instance;
    if (data == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= AchievementCatalog::kAchievementCount)
        return;
    const auto i = static_cast<std::size_t>(index);
    constexpr auto kLastLevel = static_cast<std::int32_t>(Achievements::kTierCount - 1);
    AchievementsData& progress = data->myAchievements;
    // Passing the last tier leaves level 5, which becomes 4 plus the complete flag. Level 4
    // without the flag means the last tier is still open.
    if (progress.achievementsCurrentLevel[i] > kLastLevel) {
        progress.achievementsCurrentLevel[i] = kLastLevel;
        progress.isAchievementComplete[i] = true;
    }
}

void AchievementManager::CheckChallengesSpecial() {
    DataManager* data = DataManager::Instance;
    if (data == nullptr) return;
    auto& special = data->myAchievements.specialAchievements[kChallengesSpecial];
    if (data->myStats.totalChallengesCompleted >= kChallengesForSpecial && !special) special = true;
}

void AchievementManager::CheckAchievements(int lastScore, int kills, int lastSpeed, int surviveTime,
                                           int rank, int fuelCollected, int speedUpCollected,
                                           int speedDownCollected) {
    DataManager* data = Rules();
    // Without definitions the whole run goes unrecorded: no statistics, no coins and no save.
    if (data == nullptr) return;
    PlayerStats& stats = data->myStats;

    AddSaturating(stats.games, 1);
    AddSaturating(stats.kills, kills);
    AddSaturating(stats.fuel, fuelCollected);
    AddSaturating(stats.speedUp, speedUpCollected);
    AddSaturating(stats.speedDown, speedDownCollected);
    AddSaturating(stats.totalSurviveTime, surviveTime);

    auto raise = [](std::int32_t& best, int value) { best = std::max(best, value); };
    // Ranks count from 0, so a lower one is better.
    if (rank < stats.bestRank) stats.bestRank = rank;
    raise(stats.achScore, lastScore);
    raise(stats.bestScore, lastScore);
    raise(stats.bestTime, surviveTime);
    raise(stats.bestSpeed, lastSpeed);
    raise(stats.killsInOneGame, kills);
    raise(stats.fuelsInOneGame, fuelCollected);
    raise(stats.speedUpInOneGame, speedUpCollected);
    raise(stats.speedDownInOneGame, speedDownCollected);
    if (kills == 0) raise(stats.bestTimeWithoutKills, surviveTime);

    if (rank == 0) AddSaturating(stats.total1st, 1);
    stats.lastScore = lastScore;
    // Whole-number division drops the remainder: a score of 1239 pays 123 coins.
    AddSaturating(data->myData.playerCoins, lastScore / 10);
    if (UIManager* ui = UIManager::Instance) ui->UpdateScoresText();

    auto& survival = data->myAchievements.specialAchievements[kSurvivalSpecial];
    // The flag keeps this from being counted again on later runs, as the total stays above the
    // limit.
    if (stats.totalSurviveTime >= kSurviveSecondsForSpecial && !survival) {
        survival = true;
        AddSaturating(stats.totalChallengesCompleted, 1);
    }

    // Every figure below already includes this run.
    TestTierReached(0, stats.games);
    TestTierReached(1, lastScore);
    TestTierReached(2, stats.kills);
    // Uses the best speed rather than this run's, so a record from an earlier run can pass the
    // next tier now.
    TestTierReached(3, stats.bestSpeed);
    TestTierReached(4, surviveTime);
    // Reversed comparison: a target of 2 accepts ranks 0, 1 and 2.
    TestTier(5, [rank](std::int32_t target) { return rank <= target; });
    TestTierReached(6, stats.fuel);
    TestTierReached(7, stats.speedUp);
    TestTierReached(8, stats.speedDown);
    TestTierReached(9, kills);
    TestTierReached(10, fuelCollected);
    TestTierReached(11, speedUpCollected);
    TestTierReached(12, speedDownCollected);
    // One kill fails this tier however long the run lasted.
    TestTier(13, [&](std::int32_t target) { return kills == 0 && surviveTime >= target; });
    TestTierReached(14, stats.total1st);

    // Covers every achievement, including the garage's number 15, which is not tested above.
    for (int i = 0; i < static_cast<int>(AchievementCatalog::kAchievementCount); ++i)
        ClampCompletion(i);
    // Comes after everything that adds to the challenge count, so a run that lifts it from 28 to
    // 30 earns the special achievement at once and has it in the same save.
    CheckChallengesSpecial();

    // The run's coins, its statistics and the rewards it earned in one save.
    data->SaveProfile();
}

}  // namespace korvex
