// Writing a record and reading it back gives the same record, whatever its values.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "profile/ProfileCodec.h"
#include "profile/ProfileTestSamples.h"

namespace korvex {
namespace {

// Encodes records, decodes the bytes and compares the result, so a value that one side writes and
// the other misreads fails. Most cases pass through ExpectRoundTrip, which also checks that the
// library name survives. Names that are not valid UTF-8 are tested apart because they come back
// changed. The last test pins the first-launch values themselves, which a round trip alone would
// not notice changing.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

template <ProfileRecord Record>
void ExpectRoundTrip(const Record& record, std::string_view libraryName) {
    const auto result = Decode<Record>(Encode(record, libraryName));
    // Stops before the result is dereferenced. ASSERT returns from this helper only, so the
    // calling test goes on with its next case.
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->record, record) << ToJsonLine(result->record);
    EXPECT_EQ(result->libraryName, libraryName);
}

struct NamedPlayerData {
    const char* label;
    PlayerData data;
};

PlayerData WithName(std::optional<std::string> name) {
    // The fields after the name hold non-default values, so a misread name length that shifts the
    // rest of the stream shows there too.
    PlayerData data = profile_samples::SamplePlayerData();
    data.playerName = std::move(name);
    return data;
}

PlayerData Extremes() {
    PlayerData data;
    // Seven bits of length fit in a byte, so 127 is the longest one-byte length. 300 is 2 * 128 +
    // 44 and is written as AC 02.
    data.playerName = std::string(300, 'n');  // needs a two-byte length prefix
    data.playerCoins = kMax;
    data.defaultCar = kMin;
    data.carSelectNumber = -1;
    data.carCategoryNumber = 3;
    data.playerCars.fill(true);
    data.defaultColors.fill(kMin);
    // One entry differs from its neighbours, so a shifted index is noticed.
    data.defaultColors[45] = kMax;
    return data;
}

TEST(RoundTripTest, PlayerDataKeepsEveryValue) {
    // The non-ASCII name has characters of two, three and four bytes, so a length counted in
    // characters instead of bytes would fail.
    const NamedPlayerData cases[] = {
        {"new record", PlayerData{}},
        {"first launch", PlayerData::FirstLaunch()},
        {"sample", profile_samples::SamplePlayerData()},
        {"absent name", WithName(std::nullopt)},
        {"empty name", WithName("")},
        {"name needing escapes", WithName("quote\" back\\slash\ttab\nnew\x01line")},
        {"non-ASCII name", WithName("Zo\xC3\xAB \xE2\x88\x9A \xF0\x9F\x9A\x97")},
        {"extremes", Extremes()},
    };
    for (const auto& [label, data] : cases) {
        // Failures are reported from the same lines in the helper, so the label tells which case
        // was running.
        SCOPED_TRACE(label);
        ExpectRoundTrip(data, kKorvexLibraryName);
    }
}

TEST(RoundTripTest, AbsentAndEmptyNamesStayDistinct) {
    const auto absent = Decode<PlayerData>(Encode(WithName(std::nullopt)));
    const auto empty = Decode<PlayerData>(Encode(WithName("")));
    ASSERT_TRUE(absent && empty) << absent.error() << empty.error();
    EXPECT_EQ(absent->record.playerName, std::nullopt);
    EXPECT_EQ(empty->record.playerName, std::optional<std::string>(""));
}

TEST(RoundTripTest, StatsAndAchievementsKeepEveryValue) {
    PlayerStats stats = profile_samples::DistinctStats(-11000, 1000);
    // Replaces the last value, 10000, so the fields still all differ and the upper limit is
    // covered.
    stats.totalSurviveTime = kMax;
    ExpectRoundTrip(stats, kKorvexLibraryName);
    ExpectRoundTrip(PlayerStats::FirstLaunch(), "Other, Version=2.0.0.0");

    AchievementsData achievements;
    for (std::size_t i = 0; i < AchievementsData::kAchievementCount; ++i) {
        achievements.achievementsCurrentLevel[i] = static_cast<std::int32_t>(i % 5);
        // The cast comes before the subtraction because `i` is unsigned: index 0 gives -50 instead
        // of wrapping around.
        achievements.collectRewardCoins[i] = static_cast<std::int32_t>(i * 100) - 50;
        achievements.isAchievementComplete[i] = i % 4 == 1;
    }
    // Reversed, this pattern reads differently, so a wrong order shows.
    achievements.specialAchievements = {false, true, true, false, true};
    ExpectRoundTrip(achievements, kKorvexLibraryName);
    ExpectRoundTrip(AchievementsData::FirstLaunch(), "");
}

TEST(RoundTripTest, NameThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    const auto result =
        Decode<PlayerData>(Encode(WithName("a\xFF"
                                           "b\xC3")));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->record.playerName,
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

TEST(FirstLaunchTest, GivesANewPlayerCarZeroOnlyAndNoRank) {
    const PlayerData data = PlayerData::FirstLaunch();
    EXPECT_EQ(data.playerName, std::optional<std::string>(""));
    EXPECT_EQ(data.playerCoins, 0);
    EXPECT_TRUE(data.playerCars[0]);
    for (std::size_t i = 1; i < PlayerData::kCarCount; ++i)
        EXPECT_FALSE(data.playerCars[i]) << i;
    for (const std::int32_t color : data.defaultColors)
        EXPECT_EQ(color, 0);

    // A new record has not been ranked either, but only the first launch says so.
    EXPECT_EQ(PlayerStats{}.bestRank, 0);
    // Starts from a default record and changes one field, so a first-launch value that differs
    // anywhere else fails as well.
    PlayerStats expected;
    expected.bestRank = 150;
    EXPECT_EQ(PlayerStats::FirstLaunch(), expected);

    EXPECT_EQ(AchievementsData::FirstLaunch(), AchievementsData{});
    EXPECT_EQ(PlayerData{}.playerName, std::nullopt);
}

}  // namespace
}  // namespace korvex
