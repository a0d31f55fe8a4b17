#pragma once

namespace korvex {

// The statistics (myStats.dat), fields in stream order.
struct PlayerStats {
    int games = 0;
    int kills = 0;
    int carsUnlocked = 0;
    int fuel = 0;
    int speedUp = 0;
    int speedDown = 0;
    int bestSpeed = 0;
    int bestTime = 0;
    int bestScore = 0;
    int bestRank = 0;
    int lastScore = 0;
    int total1st = 0;
    int killsInOneGame = 0;
    int fuelsInOneGame = 0;
    int speedUpInOneGame = 0;
    int speedDownInOneGame = 0;
    int bestTimeWithoutKills = 0;
    int achScore = 0;
    int totalScoreShare = 0;
    int totalAdsWatched = 0;
    int totalChallengesCompleted = 0;
    int totalSurviveTime = 0;

    bool operator==(const PlayerStats&) const = default;
};

}  // namespace korvex
