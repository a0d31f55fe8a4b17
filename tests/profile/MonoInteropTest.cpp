// Halves of the check against the .NET binary formatter that scripts/mono-interop.sh runs:
// one writes profiles for it to read, the other reads what it wrote back. Skipped unless
// KORVEX_INTEROP_DIR names the script's work dir.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "profile/ProfileCodec.h"
#include "profile/ProfileTestSamples.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using profile_samples::Bytes;

// One profile in both forms: the bytes our writer makes and the JSON line that either side must
// get from them. The stem names the files and also selects the record type when reading.
struct InteropFile {
    std::string stem;
    Bytes bytes;
    std::string json;
};

// Takes the bytes and the JSON from the same record, so the two can't disagree about its content.
template <ProfileRecord Record>
InteropFile Make(std::string stem, const Record& record) {
    return {std::move(stem), Encode(record), ToJsonLine(record)};
}

// Built from fixed values, so both tests get the same list and the reading test can compare with
// JSON it makes itself.
std::vector<InteropFile> InteropFiles() {
    PlayerData named = profile_samples::SamplePlayerData();
    // Mixes UTF-8 sequences of two, three and four bytes with a quote, a backslash, a tab and a
    // control character, which JSON has to escape. The last character, U+1F697, needs a surrogate
    // pair in a .NET string.
    named.playerName = "Zo\xC3\xAB \"\\\t\x01 \xE2\x88\x9A \xF0\x9F\x9A\x97";
    PlayerData unnamed = named;
    unnamed.playerName.reset();

    PlayerStats stats = PlayerStats::FirstLaunch();
    // Both ends of the Int32 range, to catch a lost sign or a narrowed value.
    stats.games = std::numeric_limits<std::int32_t>::max();
    stats.kills = std::numeric_limits<std::int32_t>::min();
    stats.totalSurviveTime = 9001;

    AchievementsData achievements;
    for (std::size_t i = 0; i < AchievementsData::kAchievementCount; ++i) {
        achievements.achievementsCurrentLevel[i] = static_cast<std::int32_t>(i % 5);
        // Gives 0, -25, -50 and so on, so a swapped or shifted element shows.
        achievements.collectRewardCoins[i] = static_cast<std::int32_t>(i) * -25;
        achievements.isAchievementComplete[i] = i % 3 == 0;
    }
    achievements.specialAchievements = {true, false, true, true, false};

    return {Make("myData", named), Make("myData_nullname", unnamed),
            Make("myData_firstlaunch", PlayerData::FirstLaunch()), Make("myStats", stats),
            Make("myAchievements", achievements)};
}

template <ProfileRecord Record>
std::string DecodeToJson(const Bytes& bytes) {
    const auto result = Decode<Record>(bytes);
    // Problems come back as text that can't equal a JSON line, so the caller needs only one
    // comparison.
    if (!result) return "error: " + result.error();
    if (result->libraryName != kKorvexLibraryName) return "library: " + result->libraryName;
    return ToJsonLine(result->record);
}

std::string DecodeAnyToJson(const std::string& stem, const Bytes& bytes) {
    // The prefix covers the plain, null name and first launch profiles alike.
    if (stem.starts_with("myData")) return DecodeToJson<PlayerData>(bytes);
    if (stem == "myStats") return DecodeToJson<PlayerStats>(bytes);
    return DecodeToJson<AchievementsData>(bytes);
}

fs::path InteropDir() {
    const char* dir = std::getenv("KORVEX_INTEROP_DIR");
    return dir == nullptr ? fs::path() : fs::path(dir);
}

TEST(MonoInterop, WriteProfiles) {
    const fs::path dir = InteropDir();
    if (dir.empty()) GTEST_SKIP() << "run by scripts/mono-interop.sh";
    // Must come first: opening an ofstream doesn't create missing directories.
    fs::create_directories(dir / "ours");
    for (const InteropFile& file : InteropFiles()) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the next one.
        std::ofstream(dir / "ours" / (file.stem + ".dat"), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.bytes.data()),
                   static_cast<std::streamsize>(file.bytes.size()));
        std::ofstream(dir / (file.stem + ".json"), std::ios::binary) << file.json << '\n';
    }
}

TEST(MonoInterop, ReadProfilesWrittenByMono) {
    const fs::path dir = InteropDir();
    if (dir.empty()) GTEST_SKIP() << "run by scripts/mono-interop.sh";
    for (const InteropFile& file : InteropFiles()) {
        SCOPED_TRACE(file.stem);
        std::ifstream in(dir / "mono" / (file.stem + ".dat"), std::ios::binary);
        // A missing file ends the whole test here, unlike a wrong one.
        ASSERT_TRUE(in) << "missing file written by mono";
        // The extra parentheses keep this from being parsed as a function declaration.
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(DecodeAnyToJson(file.stem, bytes), file.json);
    }
}

}  // namespace
}  // namespace korvex
