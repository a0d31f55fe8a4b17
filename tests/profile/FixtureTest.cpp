// Files written by the .NET binary formatter: read exactly, written back byte for byte,
// and every cut-short copy refused.

#include <gtest/gtest.h>

#include <string>

#include "profile/ProfileCodec.h"
#include "profile/ProfileTestSamples.h"

namespace korvex {
namespace {

using profile_samples::Bytes;
using profile_samples::ReadFixture;
using profile_samples::ReadFixtureText;

using profile_samples::kFixtureLibrary;

// The outcome with the record type erased, so that one table can hold decoders of different
// records. An empty error means the decode succeeded; after a failure the other three fields are
// empty.
struct DecodedFixture {
    std::string error;
    std::string json;
    std::string libraryName;
    Bytes rewritten;
};

// Each instantiation has the same signature, so its address fits FixtureCase::decode. Encoding
// takes the library name just read, so the rewritten bytes can match the file's.
template <ProfileRecord Record>
DecodedFixture DecodeAs(const Bytes& bytes) {
    const auto result = Decode<Record>(bytes);
    if (!result) return {result.error(), "", "", {}};
    return {"", ToJsonLine(result->record), result->libraryName,
            Encode(result->record, result->libraryName)};
}

// The stem names the .dat and .json files and also the test instance, so it must be unique and
// hold only letters, digits and underscores.
struct FixtureCase {
    const char* stem;
    DecodedFixture (*decode)(const Bytes&);
};

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, ReadsTheValuesTheReferenceSerializerReadsAndWritesTheSameBytes) {
    const std::string stem = GetParam().stem;
    const Bytes bytes = ReadFixture(stem + ".dat");
    // ReadFixture returns no bytes for a file it cannot open, so a missing fixture stops here and
    // not as a decode error.
    ASSERT_FALSE(bytes.empty());

    const DecodedFixture decoded = GetParam().decode(bytes);
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.json, ReadFixtureText(stem + ".json"));
    EXPECT_EQ(decoded.libraryName, kFixtureLibrary);
    EXPECT_EQ(decoded.rewritten, bytes);
}

TEST_P(FixtureTest, EveryTruncatedPrefixFailsWithATruncationMessage) {
    const Bytes bytes = ReadFixture(std::string(GetParam().stem) + ".dat");
    // Stops one byte short of the whole file, which decodes. A prefix of 3 bytes must report
    // "truncated at byte 3": the place where the input ran out, not where the unfinished item
    // began.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        const DecodedFixture decoded = GetParam().decode(prefix);
        EXPECT_NE(decoded.error.find("truncated at byte " + std::to_string(size)),
                  std::string::npos)
            << "prefix of " << size << " bytes: " << decoded.error;
    }
}

INSTANTIATE_TEST_SUITE_P(Nrbf, FixtureTest,
                         ::testing::Values(FixtureCase{"myData", &DecodeAs<PlayerData>},
                                           FixtureCase{"myData_nullname", &DecodeAs<PlayerData>},
                                           FixtureCase{"myStats", &DecodeAs<PlayerStats>},
                                           FixtureCase{"myAchievements",
                                                       &DecodeAs<AchievementsData>}),
                         [](const auto& info) { return std::string(info.param.stem); });

TEST(FixtureContentTest, NullNameIsReadAsAbsentNotEmpty) {
    const auto result = Decode<PlayerData>(ReadFixture("myData_nullname.dat"));
    ASSERT_TRUE(result) << result.error();
    EXPECT_FALSE(result->record.playerName.has_value());
}

TEST(FixtureContentTest, FileOfAnotherRecordIsRefusedByClassName) {
    const auto result = Decode<PlayerData>(ReadFixture("myStats.dat"));
    ASSERT_FALSE(result);
    // myStats.dat is itself a well-formed stream, so the class name is what refuses it.
    EXPECT_TRUE(result.failure().Is(DecodeProblem::OtherClass));
    EXPECT_NE(result.error().find("expected class PlayerData, found 'PlayerStats'"),
              std::string::npos)
        << result.error();
}

}  // namespace
}  // namespace korvex
