#pragma once

#include <string>
#include <string_view>

#include "core/services/FileStore.h"
#include "profile/ProfileCodec.h"

namespace korvex::ProfileFiles {

inline constexpr std::string_view kDataFile = "myData.dat";
inline constexpr std::string_view kStatsFile = "myStats.dat";
inline constexpr std::string_view kAchievementsFile = "myAchievements.dat";

template <ProfileRecord Record>
constexpr std::string_view FileOf() {
    if constexpr (std::same_as<Record, PlayerData>) {
        return kDataFile;
    } else if constexpr (std::same_as<Record, PlayerStats>) {
        return kStatsFile;
    } else {
        return kAchievementsFile;
    }
}

// Why a record's file gave no record (the kind of Read's Failure).
enum class Problem {
    Missing = 1,  // nothing there
    InTheWay,     // a directory stands at the file's name
    Unreadable,   // not a file that can be read, or a damaged stream
    OtherClass,   // a sound stream of another class
};

// A word or two for logs and error messages: "missing", "in the way", "unreadable",
// "holds another class".
std::string_view Describe(Problem problem);
// The problem a failure of Read names.
Problem ProblemOf(const Failure& failure);

// Reads the record's file from the store; the failure tells the problems above apart.
template <ProfileRecord Record>
Result<Decoded<Record>> Read(const FileStore& files);

extern template Result<Decoded<PlayerData>> Read<PlayerData>(const FileStore&);
extern template Result<Decoded<PlayerStats>> Read<PlayerStats>(const FileStore&);
extern template Result<Decoded<AchievementsData>> Read<AchievementsData>(const FileStore&);

}  // namespace korvex::ProfileFiles
