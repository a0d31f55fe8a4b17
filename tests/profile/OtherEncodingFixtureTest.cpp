// Hand-made fixtures (tests/fixtures/nrbf) of streams the format allows and the game never
// writes: Boolean bytes other than 0 and 1, class records that leave the member types out,
// a library name that is not UTF-8. The reference serializer reads each as its .json
// (scripts/mono-interop.sh), all but the last, where it gives up on the library name that
// nothing depends on. We read them all, and what we read survives our own writer.
//
// The streams are built here, so that what each fixture holds can be read; set
// KORVEX_WRITE_FIXTURES=1 to write them (and their .json) again after a change.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "profile/ProfileCodec.h"
#include "profile/ProfileTestSamples.h"

namespace korvex {
namespace {

using namespace nrbf_stream;
using profile_samples::ReadFixture;
using profile_samples::ReadFixtureText;

constexpr std::string_view kLibrary =
    "GameCode, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

PlayerStats SampleStats() {
    return profile_samples::DistinctStats(-40, 37);
}

AchievementsData SampleAchievements() {
    AchievementsData a;
    for (std::size_t i = 0; i < AchievementsData::kAchievementCount; ++i) {
        a.achievementsCurrentLevel[i] = static_cast<std::int32_t>(i % 5);
        a.collectRewardCoins[i] = static_cast<std::int32_t>(i * 10);
        a.isAchievementComplete[i] = i % 3 == 0;
    }
    a.specialAchievements = {true, false, true, false, true};
    return a;
}

std::vector<std::string> NamesOf(const std::vector<MemberSpec>& members) {
    std::vector<std::string> names;
    for (const MemberSpec& m : members)
        names.push_back(m.name);
    return names;
}

Bytes StatsValues(PlayerStats s) {
    std::vector<std::int32_t> values;
    for (const auto& [name, field] : profile_samples::StatsFields(s))
        values.push_back(*field);
    return IntElements(values);
}

std::vector<std::string> StatsMembers() {
    PlayerStats s;
    std::vector<std::string> names;
    for (const auto& [name, field] : profile_samples::StatsFields(s))
        names.push_back(name);
    return names;
}

std::vector<std::int32_t> Ints(const auto& array) {
    return std::vector<std::int32_t>(array.begin(), array.end());
}
std::vector<bool> Bools(const auto& array) {
    return std::vector<bool>(array.begin(), array.end());
}

struct OtherEncoding {
    const char* stem;
    std::function<Bytes()> build;
    std::string json;                               // the record it holds, as ToJsonLine writes it
    std::function<std::string(const Bytes&)> read;  // decodes; "error: ..." or the JSON line
    std::string library = std::string(kLibrary);
};

template <ProfileRecord Record>
std::string ReadAs(const Bytes& bytes, const std::string& library) {
    const auto result = Decode<Record>(bytes);
    if (!result) return "error: " + result.error();
    if (result->libraryName != library) return "library: " + result->libraryName;
    // Written our way, it reads back the same.
    const auto again = Decode<Record>(Encode(result->record, result->libraryName));
    if (!again || !(again->record == result->record)) return "error: not written back";
    return ToJsonLine(result->record);
}

std::vector<OtherEncoding> Cases() {
    const PlayerData data = profile_samples::SamplePlayerData();
    const std::string library(kLibrary);
    return {
        {"myData_boolbytes",
         [] {
             // Every true car as another byte that is not 0: 2, 0x80, 0xFF in turn.
             Bytes cars = BoolArray(4, profile_samples::SampleCars());
             const std::uint8_t trues[] = {2, 0x80, 0xFF};
             std::size_t k = 0;
             for (std::size_t i = 10; i < cars.size(); ++i) {
                 if (cars[i] != 0) cars[i] = trues[k++ % 3];
             }
             profile_samples::PlayerDataStream s;
             s.library = Library(2, kLibrary);
             s.objects = Cat({cars, IntArray(5, profile_samples::SampleColors())});
             return s.Build();
         },
         ToJsonLine(data), [library](const Bytes& b) { return ReadAs<PlayerData>(b, library); }},
        {"myData_untyped",
         [] {
             profile_samples::PlayerDataStream s;
             s.library = Library(2, kLibrary);
             s.classRecord = ClassWithoutTypesRecord(
                 1, "PlayerData", NamesOf(profile_samples::PlayerDataMembers()), 2);
             return s.Build();
         },
         ToJsonLine(data), [library](const Bytes& b) { return ReadAs<PlayerData>(b, library); }},
        {"myStats_untypedsystem",
         [] {
             return Cat({Header(1), SystemClassWithoutTypesRecord(1, "PlayerStats", StatsMembers()),
                         StatsValues(SampleStats()), End()});
         },
         ToJsonLine(SampleStats()), [](const Bytes& b) { return ReadAs<PlayerStats>(b, ""); }, ""},
        {"myAchievements_untyped",
         [] {
             const AchievementsData a = SampleAchievements();
             return Cat(
                 {Header(1), Library(2, kLibrary),
                  ClassWithoutTypesRecord(1, "AchievementsData",
                                          NamesOf(profile_samples::AchievementsMembers()), 2),
                  Reference(3), Reference(4), Reference(5), Reference(6),
                  IntArray(3, Ints(a.achievementsCurrentLevel)),
                  IntArray(4, Ints(a.collectRewardCoins)),
                  BoolArray(5, Bools(a.isAchievementComplete)),
                  BoolArray(6, Bools(a.specialAchievements)), End()});
         },
         ToJsonLine(SampleAchievements()),
         [library](const Bytes& b) { return ReadAs<AchievementsData>(b, library); }},
        {"myData_badlibraryname",
         [] {
             profile_samples::PlayerDataStream s;
             s.library = Library(2, "Game\xFF\xC3(Code\xED\xA0\x80");
             return s.Build();
         },
         ToJsonLine(data),
         [](const Bytes& b) {
             // Read, not trusted: each malformed byte comes out as U+FFFD.
             return ReadAs<PlayerData>(b,
                                       "Game\xEF\xBF\xBD\xEF\xBF\xBD(Code\xEF\xBF\xBD"
                                       "\xEF\xBF\xBD\xEF\xBF\xBD");
         }},
    };
}

class OtherEncodingFixtureTest : public ::testing::TestWithParam<OtherEncoding> {};

TEST_P(OtherEncodingFixtureTest, IsReadAsTheRecordItHolds) {
    const OtherEncoding& c = GetParam();
    const std::string base = std::string(KORVEX_TEST_FIXTURES) + "/nrbf/" + c.stem;
    if (std::getenv("KORVEX_WRITE_FIXTURES") != nullptr) {
        const Bytes bytes = c.build();
        std::ofstream(base + ".dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        std::ofstream(base + ".json", std::ios::binary) << c.json << '\n';
    }
    const Bytes bytes = ReadFixture(std::string(c.stem) + ".dat");
    EXPECT_EQ(bytes, c.build()) << "the fixture is not what this test builds";
    EXPECT_EQ(ReadFixtureText(std::string(c.stem) + ".json"), c.json);
    EXPECT_EQ(c.read(bytes), c.json);
}

INSTANTIATE_TEST_SUITE_P(Nrbf, OtherEncodingFixtureTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.stem); });

}  // namespace
}  // namespace korvex
