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

enum class Problem { None, Missing, Unreadable, OtherClass };

// A word or two for logs and error messages: "missing", "unreadable", "holds another class".
std::string_view Describe(Problem problem);

template <ProfileRecord Record>
struct ReadOutcome {
    Record value{};
    std::string libraryName;
    Problem problem = Problem::None;
    std::string reason;  // empty when the file was read

    bool ok() const { return problem == Problem::None; }
};

// Reads the record's file from the store and tells a missing file, one that cannot be read
// and one that holds a stream of another class apart.
template <ProfileRecord Record>
ReadOutcome<Record> Read(const FileStore& files);

extern template ReadOutcome<PlayerData> Read<PlayerData>(const FileStore&);
extern template ReadOutcome<PlayerStats> Read<PlayerStats>(const FileStore&);
extern template ReadOutcome<AchievementsData> Read<AchievementsData>(const FileStore&);

}  // namespace korvex::ProfileFiles
