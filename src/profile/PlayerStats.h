#pragma once

#include <cstdint>

namespace korvex {

// Lifetime statistics, saved as myStats.dat. Field order is the stream order.
struct PlayerStats {
    std::int32_t games = 0;
    std::int32_t kills = 0;
    std::int32_t carsUnlocked = 0;
    std::int32_t fuel = 0;
    std::int32_t speedUp = 0;
    std::int32_t speedDown = 0;
    std::int32_t bestSpeed = 0;
    std::int32_t bestTime = 0;
    std::int32_t bestScore = 0;
    std::int32_t bestRank = 0;
    std::int32_t lastScore = 0;
    std::int32_t total1st = 0;
    std::int32_t killsInOneGame = 0;
    std::int32_t fuelsInOneGame = 0;
    std::int32_t speedUpInOneGame = 0;
    std::int32_t speedDownInOneGame = 0;
    std::int32_t bestTimeWithoutKills = 0;
    std::int32_t achScore = 0;
    std::int32_t totalScoreShare = 0;
    std::int32_t totalAdsWatched = 0;
    std::int32_t totalChallengesCompleted = 0;
    std::int32_t totalSurviveTime = 0;

    // Places count from 0, so "no run finished yet" needs a rank no real run can reach.
    static constexpr std::int32_t kUnrankedBestRank = 150;

    static PlayerStats FirstLaunch() {
        PlayerStats stats;
        stats.bestRank = kUnrankedBestRank;
        return stats;
    }

    bool operator==(const PlayerStats&) const = default;
};

}  // namespace korvex
