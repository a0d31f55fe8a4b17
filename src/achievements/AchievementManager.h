#pragma once

#include <cstdint>
#include <functional>

#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"

namespace korvex {

class AchievementView;
class DataManager;

// The achievement rules: after each finished online match they fold the run into the
// statistics, pay the score out as coins, pass at most one tier of each achievement (its coins
// wait as pending coins until collected on the achievements screen), earn the special
// achievements of tiers and survival time, and save the profile.
class AchievementManager : public Behaviour {
public:
    static constexpr InstanceSlot<AchievementManager> Instance{};

    // Achievement 15, "Unlock T Car": the garage tests it with carsUnlocked after each car it
    // sells (TestTierReached, then ClampCompletion and CheckChallengesSpecial).
    static constexpr int kUnlockCarsAchievement = 15;
    // The special achievements this manager earns, and what earns them.
    static constexpr int kChallengesSpecial = 3;
    static constexpr std::int32_t kChallengesForSpecial = 30;
    static constexpr int kSurvivalSpecial = 4;
    static constexpr std::int32_t kSurviveSecondsForSpecial = 9000;

    Handle<AchievementView> achievementView;
    Handle<SceneObject> homeView;

    void OnCreate() override;
    void OnDestroy() override;

    // Once per finished online match, with the local player's figures: score, cars destroyed,
    // speed and seconds survived (whole numbers), rank counted from 0, fuel canisters,
    // speed-ups and speed-downs collected.
    void CheckAchievements(int lastScore, int kills, int lastSpeed, int surviveTime, int rank,
                           int fuelCollected, int speedUpCollected, int speedDownCollected);

    // The tier test of achievement `index`: unless it is complete, passes its current tier
    // when `holds(target)` is true for that tier's target: the tier's reward joins the pending
    // coins, the level goes up by one and the challenge is counted. True when it passed.
    bool TestTier(int index, const std::function<bool(std::int32_t target)>& holds);
    // The tier test for a figure that must reach the target (the garage's car count, too).
    bool TestTierReached(int index, std::int32_t value);
    // An achievement past its last tier stays at level 4 and is marked complete.
    void ClampCompletion(int index);
    // Special achievement 3 once enough challenges are done (the garage calls it as well).
    void CheckChallengesSpecial();

private:
    // The profile manager, when it holds all sixteen definitions; else nullptr (logged).
    DataManager* Rules();
};

}  // namespace korvex
