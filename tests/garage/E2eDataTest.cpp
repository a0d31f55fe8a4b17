// The profiles the end-to-end scripts start from (tests/e2e/data/*) hold what their .json
// companions say, so a script's starting point can be read without decoding the files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "profile/ProfileCodec.h"
#include "support/GameLaunch.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

template <ProfileRecord Record>
void ExpectMatches(const fs::path& dat) {
    const auto decoded = Decode<Record>(test::ReadFile(dat));
    ASSERT_TRUE(decoded.ok()) << dat << ": " << decoded.error;
    fs::path json = dat;
    json.replace_extension(".json");
    std::ifstream in(json);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(ToJsonLine(decoded.value), text.str()) << dat;
}

TEST(E2eData, EveryProfileFileReadsAsItsJsonSays) {
    int files = 0;
    for (const auto& set : fs::directory_iterator(fs::path(KORVEX_SOURCE_DIR) / "tests/e2e/data")) {
        ExpectMatches<PlayerData>(set.path() / "myData.dat");
        ExpectMatches<PlayerStats>(set.path() / "myStats.dat");
        ExpectMatches<AchievementsData>(set.path() / "myAchievements.dat");
        files += 3;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace korvex
