#pragma once

// Definitions and profiles for the achievement tests.

#include <filesystem>
#include <string>
#include <vector>

#include "profile/Achievements.h"
#include "profile/AchievementsData.h"
#include "profile/PlayerData.h"
#include "profile/PlayerStats.h"
#include "profile/ProfileCodec.h"
#include "profile/ProfileFiles.h"
#include "support/GameLaunch.h"

namespace korvex::test {

// Every achievement has targets 10..50 and rewards 100..500, except the rank achievement (5),
// whose targets fall: 7, 6, 3, 1, 0. Row 0 of the screen's example has 10, 25, 50.
inline std::vector<Achievements> TestDefinitions() {
    std::vector<Achievements> all(16);
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i].AchievementName = "test " + std::to_string(i);
        all[i].achievementTargetValue = {10, 20, 30, 40, 50};
        all[i].achievementRewards = {100, 200, 300, 400, 500};
    }
    all[0].achievementTargetValue = {10, 25, 50, 100, 200};
    all[5].achievementTargetValue = {7, 6, 3, 1, 0};
    return all;
}

struct Profile {
    PlayerData data = PlayerData::FirstLaunch();
    PlayerStats stats = PlayerStats::FirstLaunch();
    AchievementsData achievements = AchievementsData::FirstLaunch();
};

// A data directory holding a returning player's three files (and music off).
inline std::string ReturningPlayer(const Profile& p) {
    const std::string dir = FreshDataDir();
    const std::filesystem::path d(dir);
    WriteFile(d / ProfileFiles::kDataFile, Encode(p.data));
    WriteFile(d / ProfileFiles::kStatsFile, Encode(p.stats));
    WriteFile(d / ProfileFiles::kAchievementsFile, Encode(p.achievements));
    return dir;
}

// What a later launch reads back from a data directory.
inline Profile Saved(const std::string& dir) {
    GameLaunch later(dir, 0);
    return {later.Data().myData, later.Data().myStats, later.Data().myAchievements};
}

}  // namespace korvex::test
