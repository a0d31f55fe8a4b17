// The sixteen definitions: the game's loader and the build's asset check refuse a file that
// does not have their shape, each with a message that says where.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "achievements/AchievementCatalog.h"
#include "support/GameLaunch.h"

namespace korvex {
namespace {

// A definitions file of 16 entries; entry `at` (if any) replaced by `entry`.
std::string File(int at = -1, const std::string& entry = "") {
    std::string s = "[";
    for (int i = 0; i < 16; ++i) {
        if (i > 0) s += ",\n";
        // Entry 5 needs falling targets, because the asset check wants them there and rising ones
        // elsewhere. With rising numbers here even the unchanged file would fail the check.
        const bool rank = i == 5;
        // `entry` goes in verbatim, so it need not be an object; one case passes a bare 7. With
        // the default `at` of -1 no index matches and the text is well formed.
        s += i == at ? entry
                     : std::string("{\"name\": \"a") + std::to_string(i) +
                           "\", \"targets\": " + (rank ? "[50, 20, 10, 3, 0]" : "[1, 2, 3, 4, 5]") +
                           ", \"rewards\": [10, 20, 30, 40, 50]}";
    }
    return s + "]";
}

struct BadFile {
    std::string json;
    // Compared for equality, so this is the whole message with its position, while `check` is only
    // searched for in the output.
    const char* loader;  // what the game's loader says
    const char* check;   // a piece of what scripts/check-assets.py says
};

// Both refusal tests walk this table, so a new row needs the wording of both programs. Entries and
// tiers count from 0: 3.5 is the third target and is reported as tier 2. 3000000000 is a whole
// number but lies above the 32-bit limit of 2147483647.
const BadFile kBadFiles[] = {
    {"{}", "must be a JSON array of achievements", "top level must be a JSON array"},
    {"[]", "holds 0 achievements, expected 16", "has 0 achievements, expected 16"},
    {File(3, "{\"name\": \"x\", \"targets\": [1, 2, 3, 4], \"rewards\": [1, 2, 3, 4, 5]}"),
     "achievement 3: \"targets\" must be an array of 5 integers",
     "achievement 3: targets must be a list of 5 32-bit integers"},
    {File(7, "{\"name\": \"x\", \"targets\": [1, 2, 3.5, 4, 5], \"rewards\": [1, 2, 3, 4, 5]}"),
     "achievement 7: \"targets\" tier 2 must be a 32-bit integer",
     "achievement 7: targets must be a list"},
    {File(0,
          "{\"name\": \"x\", \"targets\": [1, 2, 3, 4, 3000000000], \"rewards\": [1, 2, 3, 4, "
          "5]}"),
     "achievement 0: \"targets\" tier 4 must be a 32-bit integer",
     "achievement 0: targets must be a list"},
    {File(15, "{\"name\": \"x\", \"targets\": [1, 2, 3, 4, 5], \"rewards\": [1, -2, 3, 4, 5]}"),
     "achievement 15: \"rewards\" tier 1 must not be negative",
     "achievement 15: rewards must not be negative"},
    {File(2, "{\"name\": \"x\", \"targets\": [1, 2, 3, 4, 5]}"),
     "achievement 2: \"rewards\" is missing", "achievement 2: keys must be exactly"},
    {File(4, "{\"name\": \"\", \"targets\": [1, 2, 3, 4, 5], \"rewards\": [1, 2, 3, 4, 5]}"),
     "achievement 4: \"name\" must be a non-empty string",
     "achievement 4: name must be a non-empty string"},
    {File(9,
          "{\"name\": \"x\", \"targets\": [1, 2, 3, 4, 5], \"rewards\": [1, 2, 3, 4, 5], "
          "\"target\": 3}"),
     "achievement 9: unknown field \"target\"", "achievement 9: keys must be exactly"},
    {File(1,
          "{\"name\": \"x\", \"name\": \"y\", \"targets\": [1, 2, 3, 4, 5], \"rewards\": [1, 2, "
          "3, 4, 5]}"),
     "not valid JSON (line 2, column 15: member \"name\" is given twice)", "not valid JSON"},
    {File(1, "7"), "achievement 1: must be an object", "achievement 1: must be an object"},
};

TEST(AchievementCatalog, TheGameShipsSixteenDefinitions) {
    auto all = AchievementCatalog::Load();
    ASSERT_TRUE(all) << all.error();
    ASSERT_EQ(all->size(), 16u);
    EXPECT_EQ((*all)[0].AchievementName, "Play Games");
    for (const Achievements& a : *all)
        EXPECT_FALSE(a.isAchievementComplete);
}

TEST(AchievementCatalog, TheLoaderRefusesAFileOfAnotherShape) {
    // The unchanged file has to parse first; otherwise the refusals below could come from the
    // generator and not from the replaced entry.
    auto good = AchievementCatalog::Parse(File());
    ASSERT_TRUE(good) << good.error();
    EXPECT_EQ((*good)[5].achievementTargetValue, (std::array<std::int32_t, 5>{50, 20, 10, 3, 0}));
    EXPECT_EQ((*good)[15].achievementRewards, (std::array<std::int32_t, 5>{10, 20, 30, 40, 50}));
    for (const BadFile& bad : kBadFiles) {
        auto parsed = AchievementCatalog::Parse(bad.json);
        EXPECT_FALSE(parsed) << bad.loader;
        EXPECT_EQ(parsed.error(), bad.loader);
    }
}

// What the check prints (standard error included) and whether it passed.
std::pair<bool, std::string> CheckAssets(const std::filesystem::path& dir) {
    // The quotes keep a directory with spaces in one argument, and 2>&1 is needed because popen
    // reads standard output alone.
    const std::string command =
        "python3 " KORVEX_SOURCE_DIR "/scripts/check-assets.py '" + dir.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {false, "cannot run " + command};
    std::string out;
    char buf[512];
    // fgets hands over at most 511 characters at a time; a longer line arrives in pieces that join
    // up again in `out`.
    while (std::fgets(buf, sizeof buf, pipe) != nullptr)
        out += buf;
    // pclose waits for the script to end and returns 0 when it exited with 0. It comes after the
    // read loop, since it also closes the pipe.
    return {::pclose(pipe) == 0, out};
}

TEST(AchievementCatalog, TheBuildsAssetCheckRefusesItToo) {
    namespace fs = std::filesystem;
    const fs::path dir = test::FreshDataDir();
    for (const char* name : {"bot_names.txt", "colors.json"})
        fs::copy_file(fs::path(KORVEX_SOURCE_DIR) / "assets" / name, dir / name);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the check opens it from another process.
    auto write = [&](const std::string& json) {
        std::ofstream(dir / "achievements.json", std::ios::trunc) << json;
    };
    write(File());
    auto [ok, out] = CheckAssets(dir);
    EXPECT_TRUE(ok) << out;

    for (const BadFile& bad : kBadFiles) {
        write(bad.json);
        auto [passed, message] = CheckAssets(dir);
        EXPECT_FALSE(passed) << bad.check;
        EXPECT_NE(message.find(bad.check), std::string::npos) << message;
    }
    // Designer sense beyond the shape: every tier harder than the one before.
    write(File(6, "{\"name\": \"x\", \"targets\": [1, 2, 2, 4, 5], \"rewards\": [1, 2, 3, 4, 5]}"));
    // Targets of 2 and 2 are equal, which does not count as rising.
    EXPECT_NE(CheckAssets(dir).second.find("achievement 6: targets must be positive and rise"),
              std::string::npos);
    write(File(5, "{\"name\": \"x\", \"targets\": [1, 2, 3, 4, 5], \"rewards\": [1, 2, 3, 4, 5]}"));
    EXPECT_NE(CheckAssets(dir).second.find("achievement 5: rank targets must fall"),
              std::string::npos);
}

}  // namespace
}  // namespace korvex
