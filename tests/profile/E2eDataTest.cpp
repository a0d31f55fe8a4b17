// The profiles the end-to-end scripts start from (tests/e2e/data/*) hold what their .json
// companions say, so a script's starting point can be read without decoding the files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "profile/ProfileCodec.h"
#include "profile/ProfileFiles.h"
#include "support/GameLaunch.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

// The ASSERT checks return from this helper only, so a profile that fails to decode or lacks its
// companion is reported while the caller's loop goes on to the next file.
template <ProfileRecord Record>
void ExpectMatches(const fs::path& dat) {
    const auto decoded = Decode<Record>(test::ReadFile(dat));
    ASSERT_TRUE(decoded.ok()) << dat << ": " << decoded.error();
    fs::path json = dat;
    json.replace_extension(".json");
    std::ifstream in(json);
    std::string line;
    // getline drops the newline, so ToJsonLine has to match the first line without one; an empty
    // companion fails here too.
    ASSERT_TRUE(std::getline(in, line)) << json << " is missing";
    EXPECT_EQ(ToJsonLine(decoded->record), line) << dat;
}

TEST(E2eData, EveryProfileFileReadsAsItsJsonSays) {
    int files = 0;
    for (const auto& set : fs::directory_iterator(fs::path(KORVEX_SOURCE_DIR) / "tests/e2e/data")) {
        // Each entry directly under the data folder has to be a directory, because this iterator
        // throws when given a plain file.
        for (const auto& file : fs::directory_iterator(set.path())) {
            const fs::path& f = file.path();
            if (f.extension() != ".dat") continue;
            SCOPED_TRACE(f.string());
            if (f.filename() == ProfileFiles::kDataFile) {
                ExpectMatches<PlayerData>(f);
            } else if (f.filename() == ProfileFiles::kStatsFile) {
                ExpectMatches<PlayerStats>(f);
            } else if (f.filename() == ProfileFiles::kAchievementsFile) {
                ExpectMatches<AchievementsData>(f);
            } else {
                ADD_FAILURE() << "not a profile file";
            }
            ++files;
        }
    }
    // Without this check, a data folder whose sets hold no .dat files would pass with nothing
    // compared.
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace korvex
