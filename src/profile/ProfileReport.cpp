/*
 * Prints the three profile records as JSON lines, one Report call per record type, and folds their
 * results into an exit code. Failures go to the error stream, so the output stream holds nothing
 * but JSON.
 */
#include "profile/ProfileReport.h"

#include <ostream>

#include "profile/ProfileFiles.h"

namespace korvex {

namespace {
template <ProfileRecord Record>
bool Report(const FileStore& files, std::ostream& out, std::ostream& err) {
    const auto read = ProfileFiles::Read<Record>(files);
    if (!read) {
        err << "korvex: " << files.Describe(ProfileFiles::FileOf<Record>()) << ": "
            << ProfileFiles::Describe(ProfileFiles::ProblemOf(read.failure())) << " ("
            << read.error() << ")\n";
        return false;
    }
    out << ToJsonLine(read->record) << "\n";
    return true;
}
}  // namespace

int ProfileReport(const FileStore& files, std::ostream& out, std::ostream& err) {
    bool ok = Report<PlayerData>(files, out, err);
    // Report stands left of && so that it runs even when ok is already false; swapped, one bad
    // file would hide the later ones.
    ok = Report<PlayerStats>(files, out, err) && ok;
    ok = Report<AchievementsData>(files, out, err) && ok;
    return ok ? 0 : 1;
}

}  // namespace korvex
