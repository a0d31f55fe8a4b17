/*
 * Loads a profile record from the store and folds two sets of errors, the store's and the codec's,
 * into one Problem kind. Read builds the failure, ProblemOf recovers the kind from it, and
 * Describe turns that kind into words for messages.
 */
#include "profile/ProfileFiles.h"

namespace korvex::ProfileFiles {

std::string_view Describe(Problem problem) {
    switch (problem) {
        case Problem::Missing:
            return "missing";
        case Problem::InTheWay:
            return "in the way";
        case Problem::Unreadable:
            return "unreadable";
        case Problem::OtherClass:
            return "holds another class";
    }
    // Reached only when the value is none of the four enumerators, as each of them returns above.
    return "unreadable";
}

Problem ProblemOf(const Failure& failure) {
    for (const Problem problem : {Problem::Missing, Problem::InTheWay, Problem::OtherClass}) {
        if (failure.Is(problem)) return problem;
    }
    // Unreadable is the fallback and so is not in the list: a failure with a foreign kind ends up
    // here too.
    return Problem::Unreadable;
}

template <ProfileRecord Record>
Result<Decoded<Record>> Read(const FileStore& files) {
    using ReadProblem = FileStore::ReadProblem;
    const auto bytes = files.Read(FileOf<Record>());
    if (!bytes) {
        const Failure failure = bytes.failure();
        if (failure.Is(ReadProblem::Missing)) return Fail(Problem::Missing, "no such file");
        return Fail(failure.Is(ReadProblem::InTheWay) ? Problem::InTheWay : Problem::Unreadable,
                    failure.message);
    }
    auto decoded = Decode<Record>(*bytes);
    if (!decoded) {
        const Failure failure = decoded.failure();
        // Only the kind is translated; the codec's message passes through unchanged.
        return Fail(
            failure.Is(DecodeProblem::OtherClass) ? Problem::OtherClass : Problem::Unreadable,
            failure.message);
    }
    return decoded;
}

// The template's body is visible only here, so each record type needs its own instantiation.
template Result<Decoded<PlayerData>> Read<PlayerData>(const FileStore&);
template Result<Decoded<PlayerStats>> Read<PlayerStats>(const FileStore&);
template Result<Decoded<AchievementsData>> Read<AchievementsData>(const FileStore&);

}  // namespace korvex::ProfileFiles
