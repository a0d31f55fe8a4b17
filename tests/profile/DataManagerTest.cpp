// The profile manager on real files: first and later launches, what survives a save,
// recovery from files that cannot be used, and saves cut short at every step.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "profile/ProfileCodec.h"
#include "profile/ProfileFiles.h"
#include "profile/ProfileTestSamples.h"
#include "support/GameLaunch.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using test::FileBytes;
using test::FilesIn;
using test::FreshDataDir;
using test::GameLaunch;

using profile_samples::kFixtureLibrary;

// Finds the file name from the record type, so a test cannot read one class from another's file.
// The decode error is passed back, and callers can print it when an assertion fails.
template <ProfileRecord Record>
Result<Decoded<Record>> DecodeFile(const std::string& dir) {
    return Decode<Record>(test::ReadFile(fs::path(dir) / ProfileFiles::FileOf<Record>()));
}

// A profile with every field away from its first-launch value.
PlayerData PlayedData() {
    // Built afresh on each call. Tests assign one copy and compare with another, so the same
    // values must come out every time.
    PlayerData d = profile_samples::SamplePlayerData();
    // The three escaped bytes are one UTF-8 character, so the name also checks that text outside
    // ASCII survives a save.
    d.playerName = "Nova \xE2\x98\x85";
    // Index 45 is the 46th entry, and the first-launch test counts 46 zero colours. A save or load
    // that dropped the tail of either array would show here.
    d.playerCars[45] = true;
    d.defaultColors[45] = 56;
    return d;
}

// Called once to fill a record and again to check it, so it has to return equal statistics each
// time.
PlayerStats PlayedStats() {
    return profile_samples::DistinctStats(11, 11);
}

AchievementsData PlayedAchievements() {
    AchievementsData a;
    // The three arrays follow different patterns, so swapped or shifted arrays do not compare
    // equal. Entry 7, for example, gets level 2 (7 % 5), 350 coins (7 * 50) and complete, because
    // 7 % 4 is 3.
    for (std::size_t i = 0; i < AchievementsData::kAchievementCount; ++i) {
        a.achievementsCurrentLevel[i] = static_cast<std::int32_t>(i % 5);
        a.collectRewardCoins[i] = static_cast<std::int32_t>(i * 50);
        a.isAchievementComplete[i] = i % 4 == 3;
    }
    a.specialAchievements = {false, true, false, false, true};
    return a;
}

// Copies the reference serializer's fixture files in as a saved profile.
void InstallFixtureProfile(const std::string& dir) {
    for (const char* name : {"myData.dat", "myStats.dat", "myAchievements.dat"}) {
        // copy_file without options throws if the target exists, so the directory must not hold
        // these files yet. No preferences.txt is installed, which tests that list the directory
        // afterwards have to allow for.
        fs::copy_file(fs::path(KORVEX_TEST_FIXTURES) / "nrbf" / name, fs::path(dir) / name);
    }
}

// Gives the raw bytes, for comparing whole files or for planting one record's file under another's
// name.
FileBytes Fixture(const std::string& name) {
    return profile_samples::ReadFixture(name);
}

template <ProfileRecord Record>
Record FixtureRecord() {
    // The result is used without a check, so the fixture of this record must decode. It is the
    // expected value for records that a damaged neighbour must not affect.
    return Decode<Record>(Fixture(std::string(ProfileFiles::FileOf<Record>())))->record;
}

TEST(DataManagerTest, FirstLaunchWritesTheDefaultsAndStartsTheTutorial) {
    const std::string dir = FreshDataDir();
    // Launched with 0 so that the checks before Frames(1) see the game ahead of its first flush of
    // the preferences.
    GameLaunch game(dir, 0);
    EXPECT_TRUE(game.Logged("saving first game Data.."));
    EXPECT_FALSE(game.Logged("loading game Data.."));
    EXPECT_EQ(game.GetScene().GetTime().targetFrameRate, 60);
    // "music" is set at once but only reaches the disk with the next flush.
    EXPECT_EQ(game.GetScene().Prefs().GetInt("music", -1), 1);
    EXPECT_FALSE(fs::exists(fs::path(dir) / "preferences.txt"));

    // This single frame brings the flush: preferences.txt is absent before it and listed after it.
    game.Runner().Frames(1);
    // The whole listing is compared, so a temporary file left over from a save would fail the test
    // too.
    EXPECT_EQ(FilesIn(dir),
              (std::vector<std::string>{"korvex.lock", "myAchievements.dat", "myData.dat",
                                        "myStats.dat", "preferences.txt"}));
    EXPECT_EQ(test::ReadFile(fs::path(dir) / "preferences.txt"),
              (FileBytes{'m', 'u', 's', 'i', 'c', '=', '1', '\n'}));

    // The files are decoded here without the manager, so what is on disk is checked apart from
    // what the game holds in memory.
    const auto data = DecodeFile<PlayerData>(dir);
    const auto stats = DecodeFile<PlayerStats>(dir);
    const auto achievements = DecodeFile<AchievementsData>(dir);
    // The records are dereferenced below, so the test has to end here if one of them did not
    // decode.
    ASSERT_TRUE(data && stats && achievements)
        << data.error() << stats.error() << achievements.error();
    for (const std::string* library :
         {&data->libraryName, &stats->libraryName, &achievements->libraryName}) {
        EXPECT_EQ(*library, kKorvexLibraryName);
    }
    // The name must be present and empty. An optional without a value would not compare equal to
    // one holding an empty string.
    EXPECT_EQ(data->record.playerName, std::optional<std::string>(""));
    EXPECT_EQ(data->record.playerCoins, 0);
    // The count alone would accept one car at any index. Together with the next check it pins the
    // set to the first car.
    EXPECT_EQ(std::count(data->record.playerCars.begin(), data->record.playerCars.end(), true), 1);
    EXPECT_TRUE(data->record.playerCars[0]);
    EXPECT_EQ(std::count(data->record.defaultColors.begin(), data->record.defaultColors.end(), 0),
              46);
    // Written as a number because the comparison with FirstLaunch() below would still hold if
    // FirstLaunch() itself changed.
    EXPECT_EQ(stats->record.bestRank, 150);
    EXPECT_EQ(stats->record, PlayerStats::FirstLaunch());
    EXPECT_EQ(achievements->record, AchievementsData{});
    // Memory and disk must agree right after the first launch, otherwise the second launch would
    // start from different values.
    EXPECT_EQ(game.Data().myData, data->record);
    EXPECT_EQ(game.Data().myStats, stats->record);
    EXPECT_TRUE(game.Data().music);

    // During the tutorial the home objects are inactive and the in-game camera is on. The next
    // test checks that ending the tutorial turns this around.
    EXPECT_TRUE(game.Active("tutorialScreen"));
    EXPECT_TRUE(game.Active("button_endTutorial"));
    EXPECT_TRUE(game.Active("inGameCamera"));
    EXPECT_FALSE(game.Active("homeView"));
    EXPECT_FALSE(game.Active("mainBackground"));
    EXPECT_FALSE(game.Active("gameManager"));
}

TEST(DataManagerTest, EndingTheTutorialHandsTheGameToTheHomeScreen) {
    GameLaunch game(FreshDataDir());
    game.Click("button_endTutorial");
    EXPECT_TRUE(game.Active("homeView"));
    EXPECT_TRUE(game.Active("mainBackground"));
    EXPECT_TRUE(game.Active("gameManager"));
    EXPECT_FALSE(game.Active("inGameCamera"));
    EXPECT_FALSE(game.Active("gameView"));
    // The screen must be gone altogether. An object that is merely switched off, such as gameView
    // above, is checked with Active instead.
    EXPECT_EQ(game.Find("tutorialScreen"), nullptr);
    // The reference held by the UI has to turn false as well, so code testing it does not take the
    // removed screen for a live one.
    EXPECT_FALSE(game.Ui().tutorialScreen);
    EXPECT_NE(game.Find("tutorialUI"), nullptr) << "only the screen goes when the tutorial ends";
}

TEST(DataManagerTest, ALaterLaunchReadsBackEveryFieldAndSkipsTheTutorial) {
    const std::string dir = FreshDataDir();
    {
        // The inner block ends this launch before the second one opens the same directory, so the
        // second can know the values from the files alone.
        GameLaunch first(dir);
        DataManager& dm = first.Data();
        // Assigning a record changes memory only. Each of the three has its own save call, and
        // each call reports its own success.
        dm.myData = PlayedData();
        dm.myStats = PlayedStats();
        dm.myAchievements = PlayedAchievements();
        EXPECT_TRUE(dm.SaveMyData());
        EXPECT_TRUE(dm.SaveMyStats());
        EXPECT_TRUE(dm.SaveMyAchievements());
    }
    GameLaunch second(dir);
    EXPECT_TRUE(second.Logged("loading game Data.."));
    EXPECT_FALSE(second.Logged("saving first game Data.."));
    // Compared with newly built records, not with the first launch's objects, which no longer
    // exist.
    EXPECT_EQ(second.Data().myData, PlayedData());
    EXPECT_EQ(second.Data().myStats, PlayedStats());
    EXPECT_EQ(second.Data().myAchievements, PlayedAchievements());
    EXPECT_EQ(second.Find("tutorialScreen"), nullptr);
    // Here the tutorialUI is absent too, unlike in the launch where the tutorial was just ended,
    // which keeps it.
    EXPECT_EQ(second.Find("tutorialUI"), nullptr);
    EXPECT_TRUE(second.Active("homeView"));
    EXPECT_TRUE(second.Active("mainBackground"));
    EXPECT_TRUE(second.Active("gameManager"));
    EXPECT_FALSE(second.Active("inGameCamera"));
    // With every file readable there is nothing to tell, so the notice must stay hidden and the
    // list empty.
    EXPECT_FALSE(second.Active("profileNotice"));
    EXPECT_TRUE(second.Data().Notices().empty());
}

TEST(DataManagerTest, MusicAtALaterLaunchFollowsThePreferences) {
    // Pairs the content of preferences.txt with the music state expected from it.
    struct Case {
        const char* preferences;  // nullptr: the file is gone
        bool music;
    };
    // A missing file and a file without the key both mean off, although a first launch turns music
    // on. A value other than 0 or 1 is covered by 7, which counts as on.
    for (const Case& c : {Case{"music=1\n", true}, Case{"music=0\n", false}, Case{nullptr, false},
                          Case{"other=1\n", false}, Case{"music=7\n", true}}) {
        // Each case needs a profile made by an earlier launch. Without one, the launch under test
        // would be a first launch and would set music to 1 itself.
        const std::string dir = FreshDataDir();
        { GameLaunch first(dir); }
        const fs::path prefs = fs::path(dir) / "preferences.txt";
        // Removed for every case, so the nullptr case is left with no file and the others hold
        // just the text written next.
        fs::remove(prefs);
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the game starts.
        if (c.preferences != nullptr) std::ofstream(prefs) << c.preferences;
        GameLaunch again(dir, 0);
        EXPECT_EQ(again.Data().music, c.music)
            << (c.preferences ? c.preferences : "no preferences");
    }
}

TEST(DataManagerTest, AProfileFromAnotherBuildIsSavedUnderItsOwnLibraryName) {
    const std::string dir = FreshDataDir();
    InstallFixtureProfile(dir);
    GameLaunch game(dir);
    // Checks the loaded values against reference text before anything is saved. Otherwise a
    // misread field that is written back the same way would go unnoticed.
    EXPECT_EQ(ToJsonLine(game.Data().myData), profile_samples::ReadFixtureText("myData.json"));
    EXPECT_EQ(ToJsonLine(game.Data().myStats), profile_samples::ReadFixtureText("myStats.json"));
    EXPECT_EQ(ToJsonLine(game.Data().myAchievements),
              profile_samples::ReadFixtureText("myAchievements.json"));
    ASSERT_TRUE(game.Data().SaveMyData());
    ASSERT_TRUE(game.Data().SaveMyStats());
    ASSERT_TRUE(game.Data().SaveMyAchievements());
    // Unchanged records come out byte for byte as the reference serializer wrote them.
    for (const char* name : {"myData.dat", "myStats.dat", "myAchievements.dat"}) {
        EXPECT_EQ(test::ReadFile(fs::path(dir) / name), Fixture(name)) << name;
    }
    // After a change the bytes can no longer match the fixture, so the library name is checked by
    // decoding the file.
    game.Data().myData.playerCoins += 10;
    ASSERT_TRUE(game.Data().SaveMyData());
    EXPECT_EQ(DecodeFile<PlayerData>(dir)->libraryName, kFixtureLibrary);
}

// ---- recovery

enum class Damage { Missing, Truncated, Garbage, OtherClass };

// One way to spoil one file of a good profile, with the texts expected in the log and in the
// notice.
struct RecoveryCase {
    const char* label;
    std::string_view file;
    Damage damage;
    // Looked for in the same log line as the file name, so a message about another file does not
    // satisfy it.
    const char* logPiece;      // what the log line must say about the file
    const char* noticePiece;   // what the player is told
    bool earlierCopy = false;  // a file kept aside by an earlier launch is already there
};

// GoogleTest uses this to print the parameter, so a failure names the case by its label.
std::ostream& operator<<(std::ostream& os, const RecoveryCase& c) {
    return os << c.label;
}

template <ProfileRecord Record>
void ExpectWrittenBack(const std::string& dir) {
    // Reads the file itself, since a record reset in memory would not prove that it was saved.
    const auto read = DecodeFile<Record>(dir);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->record, Record::FirstLaunch());
    // The replaced file could not supply this name, so it must have come from the rest of the
    // profile.
    EXPECT_EQ(read->libraryName, kFixtureLibrary);
}

class RecoveryTest : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(RecoveryTest, TheBadFileIsKeptAsideAndOnlyItsRecordStartsAgain) {
    const RecoveryCase& c = GetParam();
    const std::string dir = FreshDataDir();
    InstallFixtureProfile(dir);
    const fs::path path = fs::path(dir) / c.file;
    // Stays empty for Missing and otherwise holds exactly the bytes planted, which the kept copy
    // must match later.
    FileBytes damaged;
    switch (c.damage) {
        case Damage::Missing:
            fs::remove(path);
            break;
        case Damage::Truncated:
            damaged = test::ReadFile(path);
            // Half of a valid file starts correctly and then ends early, which is a different
            // failure from the garbage case.
            damaged.resize(damaged.size() / 2);
            break;
        case Damage::Garbage:
            damaged = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'r', 'o', 'f', 'i', 'l', 'e'};
            break;
        case Damage::OtherClass:
            // Plants a well-formed file of the wrong class. Achievements get the statistics file
            // and other records get the achievements file, so no record is ever handed its own.
            damaged = c.file == ProfileFiles::kAchievementsFile ? Fixture("myStats.dat")
                                                                : Fixture("myAchievements.dat");
            break;
    }
    // Writing in the Missing case would create an empty file, which is not the same as none.
    if (c.damage != Damage::Missing) test::WriteFile(path, damaged);
    const FileBytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    // Takes the first number, so the new copy has to move on to 2 and leave this one alone.
    if (c.earlierCopy) test::WriteFile(path.string() + ".unreadable-1", earlier);
    // Empty for Missing, as nothing can be kept. An empty string is found in any text, so the
    // searches for it below pass in that case without a branch.
    const std::string keptName =
        c.damage == Damage::Missing
            ? ""
            : std::string(c.file) + (c.earlierCopy ? ".unreadable-2" : ".unreadable-1");

    {
        GameLaunch game(dir);
        // One line must contain all the pieces: the file, the reason and the kept name. An empty
        // result means there was no such line.
        const std::string line = game.LogLineWith({std::string(c.file), c.logPiece, keptName});
        EXPECT_NE(line, "") << "no log line about " << c.file;
        // Exactly one notice, because one record was damaged. The fixture profile also lacks
        // preferences.txt, and that must not add a second.
        ASSERT_EQ(game.Data().Notices().size(), 1u);
        EXPECT_NE(game.Data().Notices()[0].find(c.noticePiece), std::string::npos)
            << game.Data().Notices()[0];
        EXPECT_NE(game.Data().Notices()[0].find(keptName), std::string::npos)
            << game.Data().Notices()[0];
        EXPECT_TRUE(game.Active("profileNotice"));
        EXPECT_EQ(game.Data().txt_ProfileNotice->text, game.Data().Notices()[0]);
        // A returning player, even with a broken myData.dat: no tutorial.
        EXPECT_EQ(game.Find("tutorialScreen"), nullptr);
        EXPECT_TRUE(game.Active("homeView"));

        // Picks the one record expected to be reset. The other two must still equal their
        // fixtures, so a fault in one file cannot spread.
        const bool data = c.file == ProfileFiles::kDataFile,
                   stats = c.file == ProfileFiles::kStatsFile,
                   achievements = c.file == ProfileFiles::kAchievementsFile;
        EXPECT_EQ(game.Data().myData,
                  data ? PlayerData::FirstLaunch() : FixtureRecord<PlayerData>());
        EXPECT_EQ(game.Data().myStats,
                  stats ? PlayerStats::FirstLaunch() : FixtureRecord<PlayerStats>());
        EXPECT_EQ(game.Data().myAchievements, achievements ? AchievementsData::FirstLaunch()
                                                           : FixtureRecord<AchievementsData>());

        if (!keptName.empty()) {
            // The player's old bytes must survive unaltered, even though the game could not use
            // them.
            EXPECT_EQ(test::ReadFile(fs::path(dir) / keptName), damaged);
        }
        if (c.earlierCopy) {
            EXPECT_EQ(test::ReadFile(path.string() + ".unreadable-1"), earlier);
        }
    }
    // Written back at once, under the library name of the rest of the profile.
    if (c.file == ProfileFiles::kDataFile) {
        // The file is chosen at run time but the record type is a template argument, so each name
        // needs its own branch.
        ExpectWrittenBack<PlayerData>(dir);
    } else if (c.file == ProfileFiles::kStatsFile) {
        ExpectWrittenBack<PlayerStats>(dir);
    } else {
        ExpectWrittenBack<AchievementsData>(dir);
    }
    // Taken before the next launch, which must find a repaired profile and neither add nor remove
    // a file.
    const auto filesAfter = FilesIn(dir);
    GameLaunch next(dir);
    EXPECT_TRUE(next.Data().Notices().empty());
    EXPECT_FALSE(next.Active("profileNotice"));
    EXPECT_EQ(FilesIn(dir), filesAfter) << "the next launch is clean";
}

INSTANTIATE_TEST_SUITE_P(
    Files, RecoveryTest,
    ::testing::Values(
        RecoveryCase{"stats_missing", ProfileFiles::kStatsFile, Damage::Missing, "is missing",
                     "were missing"},
        RecoveryCase{"stats_truncated", ProfileFiles::kStatsFile, Damage::Truncated,
                     "truncated at byte",
                     "statistics could not be read and were reset; the old file was kept as", true},
        RecoveryCase{"achievements_missing", ProfileFiles::kAchievementsFile, Damage::Missing,
                     "is missing", "achievement progress was missing"},
        RecoveryCase{"achievements_hold_stats", ProfileFiles::kAchievementsFile, Damage::OtherClass,
                     "holds another class (expected class AchievementsData, found 'PlayerStats'",
                     "achievement progress could not be read and was reset"},
        RecoveryCase{"data_garbage", ProfileFiles::kDataFile, Damage::Garbage, "could not be read",
                     "profile could not be read and was reset"},
        RecoveryCase{"data_holds_achievements", ProfileFiles::kDataFile, Damage::OtherClass,
                     "holds another class (expected class PlayerData",
                     "profile could not be read"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(DataManagerTest, FilesLeftWithoutAProfileAreKeptBeforeANewOneIsWritten) {
    const std::string dir = FreshDataDir();
    // Copies the statistics alone. With no myData.dat the launch counts as a first one, although
    // another profile file exists.
    fs::copy_file(fs::path(KORVEX_TEST_FIXTURES) / "nrbf" / "myStats.dat",
                  fs::path(dir) / "myStats.dat");
    GameLaunch game(dir);
    EXPECT_TRUE(game.Logged("saving first game Data.."));
    // The suffix differs from the recovery cases because this file is readable. It is set aside
    // for lacking a profile, not for being damaged.
    EXPECT_NE(game.LogLineWith({"myStats.dat", "kept it as myStats.dat.orphaned-1"}), "");
    EXPECT_EQ(test::ReadFile(fs::path(dir) / "myStats.dat.orphaned-1"), Fixture("myStats.dat"));
    // The new profile must start from first-launch statistics and not adopt those left behind.
    EXPECT_EQ(DecodeFile<PlayerStats>(dir)->record, PlayerStats::FirstLaunch());
    EXPECT_TRUE(game.Active("tutorialScreen"));
}

// No directory, and a note of every attempt to change a file.
class RecordingStore final : public FileStore {
public:
    // The changing calls append here before they fail, so an attempt shows up even if the caller
    // ignores the failure.
    std::vector<std::string> attempts;

    // Tells the manager that there is nowhere to save, which is a different state from a directory
    // that refuses writes.
    bool HasDirectory() const override { return false; }
    std::string Location() const override { return {}; }
    EntryKind KindOf(std::string_view) const override { return EntryKind::None; }
    // Reading and querying leave no note, since the test allows them. Only calls that would change
    // a file count as attempts.
    Result<std::vector<std::uint8_t>> Read(std::string_view) const override {
        return Fail(ReadProblem::Missing, "no data directory");
    }
    Result<void> WriteAtomic(std::string_view name, const std::vector<std::uint8_t>&) override {
        attempts.push_back("write " + std::string(name));
        return Fail("no data directory");
    }
    bool Remove(std::string_view name) override {
        attempts.push_back("remove " + std::string(name));
        return false;
    }
    Result<std::string> KeepAside(std::string_view name, std::string_view) override {
        attempts.push_back("keep aside " + std::string(name));
        return Fail("no data directory");
    }
    // Fails like the writes do, so no answer of this store suggests that saving could work.
    Result<void> CheckWritable() const override { return Fail("no data directory"); }
};

TEST(DataManagerTest, WithoutADataDirectoryNothingIsWritten) {
    // The test keeps its own pointer to the store so that it can read the attempts while the game
    // is using it.
    auto store = std::make_shared<RecordingStore>();
    // Braces are needed: with parentheses this line would declare a function taking a parameter
    // named store.
    GameLaunch game{std::shared_ptr<FileStore>(store)};
    EXPECT_TRUE(game.Logged("no data directory: the profile is kept in memory only"));
    EXPECT_EQ(game.Data().myStats, PlayerStats::FirstLaunch());
    // The record can still be changed in memory. The save has to return false without reaching the
    // store.
    game.Data().myStats.games = 3;
    EXPECT_FALSE(game.Data().SaveMyStats());
    game.Click("button_endTutorial");
    // Changes a setting too, so preferences are covered as well as the profile records.
    game.Click("btn_Music");
    EXPECT_EQ(store->attempts, std::vector<std::string>{});
    // Kept in memory on purpose: nothing to tell the player, nothing failed.
    EXPECT_TRUE(game.Data().Notices().empty());
    // This stays good although SaveMyStats returned false above, so the two results must not be
    // treated as the same thing.
    EXPECT_TRUE(game.Data().SaveStatus());
}

// ---- files that are not what they seem

// Something in the place of a file that is not a file the game could replace: told on the
// home screen at every launch, left alone, and never taken for a first launch.
TEST(DataManagerTest, SomethingInTheWayOfAFileIsReportedAndLeftAlone) {
    struct Case {
        const char* file;
        const char* notice;
    };
    const Case cases[] = {
        {"myData.dat", "Your profile cannot be saved: something is in the way of myData.dat."},
        {"myStats.dat", "Your statistics cannot be saved: something is in the way of myStats.dat."},
        {"myAchievements.dat",
         "Your achievement progress cannot be saved: something is in the "
         "way of myAchievements.dat."},
        {"preferences.txt",
         "Your settings cannot be saved: something is in the way of preferences.txt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case gets a directory of its own, named after the blocked file, so no case sees
        // what another left.
        const std::string dir = FreshDataDir() + "/" + c.file;
        fs::create_directories(dir);
        InstallFixtureProfile(dir);
        fs::remove(fs::path(dir) / c.file);
        // The obstacle is a directory with something in it, so the check at the end can tell if it
        // was emptied or replaced.
        fs::create_directories(fs::path(dir) / c.file / "inside");
        const auto before = FilesIn(dir);
        // The second launch shows that the notice comes back as long as the obstacle is there.
        for (int launch = 0; launch < 2; ++launch) {
            GameLaunch game(dir);
            EXPECT_TRUE(game.Logged("loading game Data.."));
            EXPECT_EQ(game.Data().Notices(), std::vector<std::string>{c.notice});
            EXPECT_TRUE(game.Active("profileNotice"));
            EXPECT_EQ(game.Find("tutorialScreen"), nullptr) << "a returning player";
            // A std::string makes the comparisons below compare text. Two const char pointers
            // would be compared by address.
            const std::string file = c.file;
            EXPECT_EQ(game.Data().myData, file == "myData.dat" ? PlayerData::FirstLaunch()
                                                               : FixtureRecord<PlayerData>());
            EXPECT_EQ(game.Data().myStats, file == "myStats.dat" ? PlayerStats::FirstLaunch()
                                                                 : FixtureRecord<PlayerStats>());
            EXPECT_EQ(game.Data().myAchievements, file == "myAchievements.dat"
                                                      ? AchievementsData::FirstLaunch()
                                                      : FixtureRecord<AchievementsData>());
            // Only the blocked record fails to save. In the preferences.txt case all three saves
            // succeed, yet SaveStatus below still reports the problem.
            EXPECT_EQ(game.Data().SaveMyData(), file != "myData.dat");
            EXPECT_EQ(game.Data().SaveMyStats(), file != "myStats.dat");
            EXPECT_EQ(game.Data().SaveMyAchievements(), file != "myAchievements.dat");
            game.Click("btn_Music");
            // That part of the profile is not saved: a headless run ends with exit code 3.
            EXPECT_EQ(game.Data().SaveStatus().error(),
                      file + " cannot be saved: it is a directory");
        }
        // The fixture has neither preferences.txt nor korvex.lock, so those two may appear. Any
        // other new name, such as one ending in .unreadable-1, would mean something was moved.
        for (const std::string& name : FilesIn(dir)) {
            EXPECT_TRUE(std::count(before.begin(), before.end(), name) ||
                        name == "preferences.txt" || name == "korvex.lock")
                << name << ": nothing is moved aside";
        }
        EXPECT_TRUE(fs::is_directory(fs::path(dir) / c.file / "inside"));
    }
}

// Names that lead to what a plain read would hang on, exhaust memory on, or read as nothing:
// each is kept aside like any unreadable file, and its record or setting starts again.
TEST(DataManagerTest, FilesThatAreNotWhatTheySeemAreKeptAside) {
    struct Case {
        const char* label;
        const char* file;
        // Turns the named file into the odd one. It runs after the fixtures are installed and
        // before the launch.
        std::function<void(const fs::path&)> make;
        const char* noticeStart;
    };
    // The profile files already exist when make runs, so the sparse file is stretched in place, to
    // 8,589,934,592 bytes. preferences.txt does not exist yet, so the link can be created without
    // removing anything first.
    const Case cases[] = {
        {"a sparse profile of 8 GB", "myData.dat",
         [](const fs::path& p) { fs::resize_file(p, std::uintmax_t{8} << 30); },
         "Your profile could not be read and was reset"},
        {"statistics that are a pipe", "myStats.dat",
         [](const fs::path& p) {
             // mkfifo fails if the name is taken, so the installed file has to go first.
             fs::remove(p);
             ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
         },
         "Your statistics could not be read and were reset"},
        {"settings that are a link to /dev/zero", "preferences.txt",
         [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "Your settings could not be read and were reset"},
        {"settings of 2 MiB of garbage", "preferences.txt",
         [](const fs::path& p) { test::WriteFile(p, FileBytes(2 << 20, 0xA5)); },
         "Your settings could not be read and were reset"},
        {"settings that are not text", "preferences.txt",
         [](const fs::path& p) {
             // The zero byte sits where the equals sign would be, so the file starts like a real
             // setting but is not text.
             test::WriteFile(p, FileBytes{'m', 'u', 's', 'i', 'c', 0, 1});
         },
         "Your settings could not be read and were reset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The case's position in the array names its directory, 0 to 4. This works because c is a
        // reference to the element; a copy would have an unrelated address.
        const std::string dir = FreshDataDir() + "/" + std::to_string(&c - cases);
        fs::create_directories(dir);
        InstallFixtureProfile(dir);
        c.make(fs::path(dir) / c.file);
        const std::string kept = std::string(c.file) + ".unreadable-1";
        {
            GameLaunch game(dir);
            ASSERT_EQ(game.Data().Notices().size(), 1u);
            const std::string& notice = game.Data().Notices()[0];
            // rfind with position 0 can match only at the start, so this tests that the notice
            // begins with the text.
            EXPECT_EQ(notice.rfind(c.noticeStart, 0), 0u) << notice;
            EXPECT_NE(notice.find("the old file was kept as " + kept), std::string::npos) << notice;
            EXPECT_TRUE(game.Active("profileNotice"));
            EXPECT_EQ(game.Find("tutorialScreen"), nullptr);
            // Once the odd file is out of the way a normal one can be written, so saving works,
            // unlike with a directory in the way.
            EXPECT_TRUE(game.Data().SaveStatus()) << game.Data().SaveStatus().error();
        }
        // symlink_status looks at the name itself and does not follow links, so the kept link to
        // /dev/zero counts as the link it is.
        EXPECT_TRUE(fs::exists(fs::symlink_status(fs::path(dir) / kept)));
        // Also does not follow links: settings written through a link left in place would fail
        // here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fs::path(dir) / c.file)))
            << "a new file was written in its place";
        GameLaunch next(dir);
        EXPECT_TRUE(next.Data().Notices().empty());
    }
}

// A data directory where nothing can be written: the game plays, and says so.
TEST(DataManagerTest, WhereNothingCanBeSavedTheHomeScreenSaysSo) {
    const std::string file = FreshDataDir() + "/a-file";
    test::WriteFile(file, {'x'});
    // /proc takes no new files, whoever asks.
    for (const std::string& dir : {file, file + "/below", std::string("/proc")}) {
        SCOPED_TRACE(dir);
        GameLaunch game(dir);
        // The first notice is read next, so an empty list has to end the test here.
        ASSERT_FALSE(game.Data().Notices().empty());
        EXPECT_EQ(game.Data().Notices()[0],
                  "Nothing can be saved: the game cannot write to its data folder, so what you "
                  "do now will be lost when it closes.");
        EXPECT_FALSE(game.Data().SaveStatus());
        EXPECT_NE(game.LogLineWith({"nothing can be saved"}), "");
        // No profile can be found in these places, so the game starts with the tutorial. The
        // warning has to be showing once the home screen is reached.
        game.Click("button_endTutorial");
        EXPECT_TRUE(game.Active("profileNotice"));
        EXPECT_FALSE(game.Data().SaveMyStats());
    }
    // The file given as a data folder must not have been replaced or emptied while the game tried
    // to use it.
    EXPECT_EQ(test::ReadFile(file), FileBytes{'x'});
}

// Where the file system has neither renames that refuse to replace nor hard links, a bad or
// orphaned file still goes aside, and the new record is saved.
TEST(DataManagerTest, FilesAreKeptAsideWithoutHardLinks) {
    for (const bool orphan : {false, true}) {
        SCOPED_TRACE(orphan ? "statistics without a profile" : "unreadable statistics");
        const std::string dir = FreshDataDir() + (orphan ? "/orphan" : "/unreadable");
        fs::create_directories(dir);
        InstallFixtureProfile(dir);
        // The orphan case keeps valid statistics and the other gets three bytes that cannot be
        // decoded, so both reasons for setting a file aside are covered.
        const FileBytes stats = orphan ? Fixture("myStats.dat") : FileBytes{'b', 'a', 'd'};
        test::WriteFile(fs::path(dir) / "myStats.dat", stats);
        // Without myData.dat there is no profile, which is what turns the readable statistics into
        // an orphan.
        if (orphan) fs::remove(fs::path(dir) / "myData.dat");
        const std::string kept = orphan ? "myStats.dat.orphaned-1" : "myStats.dat.unreadable-1";
        {
            auto files = std::make_shared<PosixFileStore>(dir);
            // Switches off both ways of moving a file. It must come before the launch, because
            // files are set aside while the game starts.
            files->SetMoveFeatures({false, false});
            GameLaunch game(files);
            EXPECT_EQ(game.Data().myStats, PlayerStats::FirstLaunch());
            EXPECT_TRUE(game.Data().SaveMyStats());
        }
        EXPECT_EQ(test::ReadFile(fs::path(dir) / kept), stats);
        // Uses an ordinary store again. If the old file were still under its own name, this launch
        // could load it or report it.
        GameLaunch next(dir);
        EXPECT_EQ(next.Data().myStats, PlayerStats::FirstLaunch()) << "not the old statistics";
    }
}

// ---- saves cut short

struct SaveCase {
    const char* file;
    // Kept apart from save so that the fault hook can be installed between the two and count the
    // steps of the save.
    std::function<void(DataManager&)> change;
    std::function<bool(DataManager&)> save;
    std::function<std::string(const std::string& dir)>
        onDisk;  // the record as the next launch reads it
};

// Repeats each save from the same starting profile and stops it one step later each time, until a
// run gets through without being stopped.
TEST(DataManagerCrashTest, ASaveStoppedAtAnyStepLeavesTheOldFileOrTheNew) {
    const std::string base = FreshDataDir() + "/base";
    { GameLaunch first(base); }

    const SaveCase cases[] = {
        {"myData.dat", [](DataManager& d) { d.myData = PlayedData(); },
         [](DataManager& d) { return d.SaveMyData(); },
         [](const std::string& dir) {
             GameLaunch next(dir, 0);
             // If the stopped save had lost myData.dat, this would be a first launch, and its
             // defaults equal the old value. The log line tells the two apart.
             EXPECT_TRUE(next.Logged("loading game Data.."));
             return ToJsonLine(next.Data().myData);
         }},
        {"myStats.dat", [](DataManager& d) { d.myStats = PlayedStats(); },
         [](DataManager& d) { return d.SaveMyStats(); },
         [](const std::string& dir) { return ToJsonLine(GameLaunch(dir, 0).Data().myStats); }},
        {"myAchievements.dat", [](DataManager& d) { d.myAchievements = PlayedAchievements(); },
         [](DataManager& d) { return d.SaveMyAchievements(); },
         [](const std::string& dir) {
             // The temporary launch lives until the end of the full expression, so the text is
             // made while the record still exists.
             return ToJsonLine(GameLaunch(dir, 0).Data().myAchievements);
         }},
    };
    // Both arrays are indexed with the same k as cases, so their order has to match it.
    const std::string oldValues[] = {ToJsonLine(PlayerData::FirstLaunch()),
                                     ToJsonLine(PlayerStats::FirstLaunch()),
                                     ToJsonLine(AchievementsData{})};
    const std::string newValues[] = {ToJsonLine(PlayedData()), ToJsonLine(PlayedStats()),
                                     ToJsonLine(PlayedAchievements())};

    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const SaveCase& c = cases[k];
        // There is no upper limit because the number of steps is not fixed here. The loop ends at
        // the first run whose save completes.
        for (int stopAt = 0;; ++stopAt) {
            SCOPED_TRACE(std::string(c.file) + " stopped at step " + std::to_string(stopAt));
            const std::string dir = base + "-" + std::to_string(k) + "-" + std::to_string(stopAt);
            // fs::copy without options fails on files that already exist, so remains of an earlier
            // run are removed first.
            fs::remove_all(dir);
            fs::copy(base, dir);
            bool stopped = false;
            {
                GameLaunch game(dir);
                c.change(game.Data());
                int step = 0;
                // Returning false stops the save. With stopAt 2, steps 0 and 1 pass and step 2
                // sets stopped; later calls also return false, as nothing more would happen after
                // a crash.
                game.Files().SetFaultHook([&](PosixFileStore::WriteStep) {
                    if (step++ == stopAt) stopped = true;
                    return !stopped;
                });
                const bool saved = c.save(game.Data());
                // The hook refers to step, which is destroyed before game. Clearing it means
                // nothing game writes while closing can call it or be stopped by it.
                game.Files().SetFaultHook({});
                const std::string failure =
                    game.LogLineWith({"saving " + std::string(c.file) + " failed"});
                // A failed save must be logged and a successful one must not, so the log line and
                // the return value have to agree.
                EXPECT_EQ(failure.empty(), saved) << failure;
            }
            const std::string read = c.onDisk(dir);
            // Which version is found depends on the step, so either is accepted. A mixture or a
            // partly written record matches neither.
            EXPECT_TRUE(read == oldValues[k] || read == newValues[k]) << read;
            for (const std::string& name : FilesIn(dir)) {
                // The launch inside onDisk would have set a half-written file aside, so such a
                // name means that the save damaged the real file.
                EXPECT_EQ(name.find(".unreadable"), std::string::npos) << name;
            }
            // stopAt lay beyond the last step, so the save ran to its end. The new values must
            // then be on disk, and there are no more steps to try.
            if (!stopped) {
                EXPECT_EQ(read, newValues[k]);
                break;
            }
        }
    }
}

}  // namespace
}  // namespace korvex
