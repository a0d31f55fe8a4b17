// The data directory on a real file system: names, atomic saves, keeping bad files aside, and
// the preferences file on top of it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/services/Preferences.h"
#include "platform/posix/PosixFileStore.h"

namespace korvex {
namespace {

std::string TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("korvex-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(FileStoreTest, NamesCannotLeaveTheDataDirectory) {
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b"}) {
        EXPECT_FALSE(FileStore::IsValidName(bad)) << bad;
    }
    EXPECT_TRUE(FileStore::IsValidName("myData.dat"));
    PosixFileStore store(TempDir("names"));
    EXPECT_FALSE(store.WriteAtomic("../escape", Bytes("x")));
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(store.Directory()).parent_path() / "escape"));
}

TEST(FileStoreTest, WithoutADirectoryNothingIsReadOrWritten) {
    PosixFileStore store("");
    auto written = store.WriteAtomic("korvex-nowhere.dat", Bytes("x"));
    EXPECT_EQ(written.error(), "no data directory");
    EXPECT_FALSE(std::filesystem::exists("/korvex-nowhere.dat"));
    EXPECT_FALSE(store.Exists("tmp"));
    EXPECT_FALSE(store.Read("etc"));
    EXPECT_FALSE(store.KeepAside("tmp", "bad"));
}

TEST(FileStoreTest, AnInterruptedWriteLeavesTheOldFileOrTheNewOne) {
    const std::string oldText(5000, 'o'), newText(7000, 'n');
    // Stop the write at every step it takes, one run per step.
    for (int stopAt = 0; stopAt < 20; ++stopAt) {
        PosixFileStore store(TempDir("crash"));
        ASSERT_TRUE(store.WriteAtomic("myData.dat", Bytes(oldText)));
        int step = 0;
        bool stopped = false;
        store.SetFaultHook([&](PosixFileStore::WriteStep) {
            if (step++ == stopAt) stopped = true;
            return !stopped;
        });
        (void)store.WriteAtomic("myData.dat", Bytes(newText));  // may be stopped
        store.SetFaultHook({});
        auto read = store.Read("myData.dat");
        ASSERT_TRUE(read);
        std::string text(read->begin(), read->end());
        EXPECT_TRUE(text == oldText || text == newText)
            << "stopped at step " << stopAt << ": " << text.size() << " bytes";
        if (!stopped) {
            EXPECT_EQ(text, newText);
            break;
        }
    }
}

TEST(FileStoreTest, KeepAsideNeverOverwritesAnEarlierCopy) {
    PosixFileStore store(TempDir("aside"));
    ASSERT_TRUE(store.WriteAtomic("myStats.dat", Bytes("first")));
    auto a = store.KeepAside("myStats.dat", "unreadable");
    ASSERT_TRUE(a);
    ASSERT_TRUE(store.WriteAtomic("myStats.dat", Bytes("second")));
    auto b = store.KeepAside("myStats.dat", "unreadable");
    ASSERT_TRUE(b);
    EXPECT_NE(*a, *b);
    EXPECT_FALSE(store.Exists("myStats.dat"));
    EXPECT_EQ(*store.Read(*a), Bytes("first"));
    EXPECT_EQ(*store.Read(*b), Bytes("second"));
}

TEST(PreferencesTest, ValuesSurviveASaveAndDamagedLinesAreSkipped) {
    PosixFileStore store(TempDir("prefs"));
    Preferences prefs(store);
    EXPECT_EQ(prefs.GetInt("music"), 0);
    EXPECT_TRUE(prefs.SetInt("music", 1));
    EXPECT_FALSE(prefs.SetInt("bad key\n", 3));
    ASSERT_TRUE(prefs.Save());
    Preferences again(store);
    again.Load();
    EXPECT_TRUE(again.HasKey("music"));
    EXPECT_EQ(again.GetInt("music"), 1);

    std::ofstream(store.PathOf(Preferences::kFileName))
        << "music=0\ngarbage\nvolume=12x\n=4\nspeed=-7\n";
    again.Load();
    EXPECT_EQ(again.GetInt("music", 5), 0);
    EXPECT_FALSE(again.HasKey("volume"));
    EXPECT_EQ(again.GetInt("speed"), -7);
}

}  // namespace
}  // namespace korvex
