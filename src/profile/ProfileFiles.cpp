#include "profile/ProfileFiles.h"

namespace korvex::ProfileFiles {

std::string_view Describe(Problem problem) {
    switch (problem) {
        case Problem::None:
            return "read";
        case Problem::Missing:
            return "missing";
        case Problem::Unreadable:
            return "unreadable";
        case Problem::OtherClass:
            return "holds another class";
    }
    return "unreadable";
}

template <ProfileRecord Record>
ReadOutcome<Record> Read(const FileStore& files) {
    constexpr std::string_view name = FileOf<Record>();
    ReadOutcome<Record> outcome;
    if (!files.Exists(name)) {
        outcome.problem = Problem::Missing;
        outcome.reason = "no such file";
        return outcome;
    }
    const auto bytes = files.Read(name);
    if (!bytes) {
        outcome.problem = Problem::Unreadable;
        outcome.reason = bytes.error();
        return outcome;
    }
    DecodeResult<Record> decoded = Decode<Record>(*bytes);
    if (!decoded.ok()) {
        // The codec words a stream of another record class this way; anything else is damage.
        outcome.problem = decoded.error.starts_with("expected class ") ? Problem::OtherClass
                                                                       : Problem::Unreadable;
        outcome.reason = std::move(decoded.error);
        return outcome;
    }
    outcome.value = std::move(decoded.value);
    outcome.libraryName = std::move(decoded.libraryName);
    return outcome;
}

template ReadOutcome<PlayerData> Read<PlayerData>(const FileStore&);
template ReadOutcome<PlayerStats> Read<PlayerStats>(const FileStore&);
template ReadOutcome<AchievementsData> Read<AchievementsData>(const FileStore&);

}  // namespace korvex::ProfileFiles
