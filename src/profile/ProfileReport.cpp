#include "profile/ProfileReport.h"

#include <ostream>

#include "profile/ProfileFiles.h"

namespace korvex {

namespace {
template <ProfileRecord Record>
bool Report(const FileStore& files, std::ostream& out, std::ostream& err) {
    const auto outcome = ProfileFiles::Read<Record>(files);
    if (!outcome.ok()) {
        err << "korvex: " << files.Describe(ProfileFiles::FileOf<Record>()) << ": "
            << ProfileFiles::Describe(outcome.problem) << " (" << outcome.reason << ")\n";
        return false;
    }
    out << ToJsonLine(outcome.value) << "\n";
    return true;
}
}  // namespace

int ProfileReport(const FileStore& files, std::ostream& out, std::ostream& err) {
    bool ok = Report<PlayerData>(files, out, err);
    ok = Report<PlayerStats>(files, out, err) && ok;
    ok = Report<AchievementsData>(files, out, err) && ok;
    return ok ? 0 : 1;
}

}  // namespace korvex
