// `korvex profile show`: the report function on fixture data dirs, and the real binary.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/posix/PosixFileStore.h"
#include "profile/ProfileReport.h"
#include "profile/ProfileTestSamples.h"
#include "support/GameLaunch.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using test::FreshDataDir;

// Checks what `korvex profile show` prints, how it exits and what it reports, first by calling
// ProfileReport in process and then by running the built program through the shell. Tests start in
// a directory that FreshDataDir has just emptied, fill it from the fixtures or by launching the
// game, and compare standard output with the first lines of the JSON fixtures. This array sets
// both the files copied and the expected print order, so a change in its order changes what the
// tests demand.
const char* const kFiles[] = {"myData", "myStats", "myAchievements"};

// The fixtures' .json lines, one per file, as profile show prints them.
std::string ExpectedLines(const std::string& fixtureDir) {
    // getline drops the newline and one is put back, so a fixture may end with or without one. A
    // fixture that cannot be opened adds a bare newline, which shows up as a mismatch.
    std::string lines;
    for (const char* stem : kFiles) {
        std::ifstream in(fs::path(KORVEX_TEST_FIXTURES) / fixtureDir /
                         (std::string(stem) + ".json"));
        std::string line;
        std::getline(in, line);
        lines += line + "\n";
    }
    return lines;
}

std::string DirWithFixtures() {
    // The directory is named after the running test, so a second call in one test empties and
    // refills the same path. copy_file relies on that, since it throws when the target exists.
    const std::string dir = FreshDataDir();
    for (const char* stem : kFiles) {
        const std::string name = std::string(stem) + ".dat";
        fs::copy_file(fs::path(KORVEX_TEST_FIXTURES) / "nrbf" / name, fs::path(dir) / name);
    }
    return dir;
}

struct BinaryRun {
    int code;
    std::string out;
    std::string err;
};

// Runs the real binary with its output captured.
BinaryRun RunKorvex(const std::string& args, const std::string& workDir) {
    // The shell opens both redirections in workDir, so it must exist before the call. The next run
    // there overwrites the files, so their text is returned as strings.
    const std::string out = workDir + "/stdout.txt", err = workDir + "/stderr.txt";
    // `args` goes in unquoted so that it can hold several words; callers put quotes around the
    // paths inside it.
    const int status = std::system(
        (std::string("'") + KORVEX_BINARY + "' " + args + " >'" + out + "' 2>'" + err + "'")
            .c_str());
    auto text = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text(out), text(err)};
}

TEST(ProfileReportTest, PrintsTheFixturesExactlyAsTheirJson) {
    const PosixFileStore files(DirWithFixtures());
    std::ostringstream out, err;
    EXPECT_EQ(ProfileReport(files, out, err), 0);
    EXPECT_EQ(out.str(), ExpectedLines("nrbf"));
    EXPECT_EQ(err.str(), "");
}

TEST(ProfileReportTest, NamesEachFileItCannotShowAndFails) {
    struct Case {
        const char* file;
        std::string content;  // empty: the file is removed
        const char* message;
    };
    const Case cases[] = {
        {"myStats.dat", "", "myStats.dat: missing (no such file)"},
        {"myAchievements.dat", "garbage",
         "myAchievements.dat: unreadable (not a serialization stream"},
        {"myData.dat", std::string(), "myData.dat: missing"},
    };
    for (const Case& c : cases) {
        const std::string dir = DirWithFixtures();
        if (c.content.empty()) {
            fs::remove(fs::path(dir) / c.file);
        } else {
            // The temporary stream closes at the end of the statement, so the content is on disk
            // before the report reads it.
            std::ofstream(fs::path(dir) / c.file) << c.content;
        }
        // Taken after the damage is done, so the later comparison covers the report alone. It
        // compares file names, not contents.
        const auto before = test::FilesIn(dir);
        std::ostringstream out, err;
        EXPECT_EQ(ProfileReport(PosixFileStore(dir), out, err), 1) << c.file;
        // Joining the directory and the message gives "<dir>/myStats.dat: missing (no such file)",
        // so the error must carry the full path.
        EXPECT_NE(err.str().find((fs::path(dir) / c.message).string()), std::string::npos)
            << err.str();
        const std::string printed = out.str();
        // Three records less the one that cannot be shown leaves two lines.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2)
            << "the other records still print";
        EXPECT_EQ(test::FilesIn(dir), before) << "showing writes nothing";
    }
    // Another class in a file is told apart from damage.
    const std::string dir = DirWithFixtures();
    // The stats file is a well-formed stream, so the class name is what fails here. Both files
    // exist already, and without overwrite_existing the copy would throw.
    fs::copy_file(fs::path(dir) / "myStats.dat", fs::path(dir) / "myData.dat",
                  fs::copy_options::overwrite_existing);
    std::ostringstream out, err;
    EXPECT_EQ(ProfileReport(PosixFileStore(dir), out, err), 1);
    EXPECT_NE(
        err.str().find(
            "myData.dat: holds another class (expected class PlayerData, found 'PlayerStats'"),
        std::string::npos)
        << err.str();
}

TEST(ProfileShowBinaryTest, PrintsTheFixturesAndFailsOnAMissingProfile) {
    const std::string dir = DirWithFixtures();
    // Captured output goes beside the data directory, not into it; the "-out" ending is the one
    // TestDirCleanup also removes.
    const std::string work = dir + "-out";
    fs::create_directories(work);
    const BinaryRun shown = RunKorvex("profile show --data-dir '" + dir + "'", work);
    EXPECT_EQ(shown.code, 0) << shown.err;
    EXPECT_EQ(shown.out, ExpectedLines("nrbf"));

    const BinaryRun empty = RunKorvex("profile show --data-dir '" + work + "/nothing-here'", work);
    EXPECT_NE(empty.code, 0);
    EXPECT_EQ(empty.out, "");
    for (const char* stem : kFiles) {
        EXPECT_NE(empty.err.find(std::string(stem) + ".dat: missing"), std::string::npos)
            << empty.err;
    }
}

TEST(ProfileShowBinaryTest, AFirstLaunchOfTheGameLeavesTheFirstLaunchProfile) {
    const std::string dir = FreshDataDir();
    const std::string work = dir + "-out";
    fs::create_directories(work);
    // The script lies outside the data directory, which is therefore still empty when the game
    // first starts.
    std::ofstream(work + "/launch.kvx") << "frames 1\n";
    const BinaryRun first =
        RunKorvex("--headless --data-dir '" + dir + "' --script '" + work + "/launch.kvx'", work);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.err.find("log: saving first game Data.."), std::string::npos) << first.err;

    const BinaryRun shown = RunKorvex("profile show --data-dir '" + dir + "'", work);
    EXPECT_EQ(shown.code, 0) << shown.err;
    EXPECT_EQ(shown.out, ExpectedLines("firstlaunch"));

    const BinaryRun second =
        RunKorvex("--headless --data-dir '" + dir + "' --script '" + work + "/launch.kvx'", work);
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_NE(second.err.find("log: loading game Data.."), std::string::npos) << second.err;
    // The second launch loaded the profile, so equal output shows that loading and running a frame
    // left the records unchanged.
    EXPECT_EQ(RunKorvex("profile show --data-dir '" + dir + "'", work).out, shown.out);
}

}  // namespace
}  // namespace korvex
