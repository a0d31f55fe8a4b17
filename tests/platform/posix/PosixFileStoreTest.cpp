// The data directory on a real file system: names, atomic saves, keeping bad files aside, and
// the preferences file on top of it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/services/Preferences.h"
#include "platform/posix/PosixFileStore.h"
#include "support/ScratchDir.h"

namespace korvex {
namespace {

// A new empty directory, removed when the test program ends.
std::string TempDir(const std::string& name) {
    // The list is static so that the directories outlive the call and the test. Each call adds
    // another one, so a loop that passes the same name on every turn still starts each turn with
    // an empty directory.
    static std::vector<std::unique_ptr<test::ScratchDir>> dirs;
    dirs.push_back(std::make_unique<test::ScratchDir>(name));
    return dirs.back()->String();
}

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Directory iteration has no defined order, so the names are sorted and the expected lists must be
// in sorted order too. Names that begin with a dot are included. A missing directory throws.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileStoreTest, NamesCannotLeaveTheDataDirectory) {
    // The backslash is refused as well, although POSIX allows it in a file name.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b"}) {
        EXPECT_FALSE(FileStore::IsValidName(bad)) << bad;
    }
    EXPECT_TRUE(FileStore::IsValidName("myData.dat"));
    PosixFileStore store(TempDir("names"));
    // The same rule is checked through a write: if the name were simply joined to the directory,
    // the file would land in the parent, which is where the next check looks.
    EXPECT_FALSE(store.WriteAtomic("../escape", Bytes("x")));
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(store.Directory()).parent_path() / "escape"));
}

TEST(FileStoreTest, WithoutADirectoryNothingIsReadOrWritten) {
    PosixFileStore store("");
    auto written = store.WriteAtomic("korvex-nowhere.dat", Bytes("x"));
    EXPECT_EQ(written.error(), "no data directory");
    EXPECT_FALSE(std::filesystem::exists("/korvex-nowhere.dat"));
    // With an empty directory, joining the name with a slash would give /tmp, which is normally
    // there. The names tmp and etc are chosen so that such a path would lead to something real.
    EXPECT_FALSE(store.Exists("tmp"));
    EXPECT_FALSE(store.Read("etc"));
    EXPECT_FALSE(store.KeepAside("tmp", "bad"));
}

TEST(FileStoreTest, AnInterruptedWriteLeavesTheOldFileOrTheNewOne) {
    // The two lengths differ, so a cut-off or mixed file matches neither text.
    const std::string oldText(5000, 'o'), newText(7000, 'n');
    // Stop the write at every step it takes, one run per step.
    for (int stopAt = 0; stopAt < 20; ++stopAt) {
        PosixFileStore store(TempDir("crash"));
        ASSERT_TRUE(store.WriteAtomic("myData.dat", Bytes(oldText)));
        int step = 0;
        bool stopped = false;
        // Returning false stops the write. Once stopped is set it stays set, so later steps are
        // refused too, as they would be after a crash. With stopAt 2, the first two calls pass and
        // the third is refused.
        store.SetFaultHook([&](PosixFileStore::WriteStep) {
            if (step++ == stopAt) stopped = true;
            return !stopped;
        });
        (void)store.WriteAtomic("myData.dat", Bytes(newText));  // may be stopped
        // The hook refers to step and stopped, which are destroyed before the store is, so it is
        // taken out once the write is over.
        store.SetFaultHook({});
        auto read = store.Read("myData.dat");
        ASSERT_TRUE(read);
        std::string text(read->begin(), read->end());
        EXPECT_TRUE(text == oldText || text == newText)
            << "stopped at step " << stopAt << ": " << text.size() << " bytes";
        // A run that was never stopped must have saved the new text, and no later stopAt could
        // show anything more.
        if (!stopped) {
            EXPECT_EQ(text, newText);
            break;
        }
    }
}

// Three files saved as one, stopped at every step the save takes: the files read as all old or
// all new, before and after the next claim (which leaves nothing of the save behind).
TEST(FileStoreTest, FilesSavedTogetherAreAllOldOrAllNewWhereverTheSaveStops) {
    const std::vector<std::string> names = {"myData.dat", "myStats.dat", "myAchievements.dat"};
    // Each file holds a version word, a space and its own name, for example "old myData.dat". The
    // word tells which save the contents came from.
    auto save = [&](const std::string& text) {
        std::vector<FileStore::FileWrite> files;
        for (const std::string& name : names)
            files.push_back({name, Bytes(text + " " + name)});
        return files;
    };
    // Each file's contents, or "mixed".
    auto contents = [&](const PosixFileStore& store) {
        std::string seen;
        for (const std::string& name : names) {
            const auto read = store.Read(name);
            if (!read) return std::string("unreadable");
            const std::string text(read->begin(), read->end());
            const std::string version = text.substr(0, text.find(' '));
            if (!seen.empty() && seen != version) return std::string("mixed");
            seen = version;
        }
        return seen;
    };
    bool stoppedEverywhere = false;
    // There is no fixed number of steps here: stopAt grows until a run gets through without being
    // stopped, and that run is checked like the others.
    for (int stopAt = 0; !stoppedEverywhere; ++stopAt) {
        SCOPED_TRACE("stopped at step " + std::to_string(stopAt));
        const std::string dir = TempDir("together");
        bool stopped = false;
        bool saved = false;
        {
            // The inner block destroys this store before the checks, which gives up its claim.
            // Without that, the claim made by next would be refused.
            PosixFileStore store(dir);
            ASSERT_TRUE(store.Claim());
            ASSERT_TRUE(store.WriteAtomicTogether(save("old")));
            int step = 0;
            // The hook is set only after the old files are saved, so the steps counted are those
            // of the second save alone.
            store.SetFaultHook([&](PosixFileStore::WriteStep) {
                if (step++ == stopAt) stopped = true;
                return !stopped;
            });
            // Stopped once the files are in place (before the directory is flushed), it is saved.
            saved = store.WriteAtomicTogether(save("new")).ok();
            // A save may report failure only when the hook stopped it.
            EXPECT_TRUE(saved || stopped);
        }
        // This reader makes no claim, so it must see one consistent version even while the
        // interrupted save is still unfinished on disk.
        const std::string read = contents(PosixFileStore(dir));
        // A stopped save may already read as new although it reported failure. The reverse is not
        // allowed: once a save has reported success, reading the old files would mean lost data.
        EXPECT_TRUE(read == "new" || (read == "old" && !saved)) << read;
        PosixFileStore next(dir);
        ASSERT_TRUE(next.Claim());
        EXPECT_EQ(contents(next), read) << "the claim finishes what readers already saw";
        // The claim's lock file stays, and apart from it only the three saved files may remain.
        EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"korvex.lock", "myAchievements.dat",
                                                          "myData.dat", "myStats.dat"}));
        stoppedEverywhere = !stopped;
    }
}

// One game at a time: a second store on the directory is refused until the first has gone.
TEST(FileStoreTest, OneStoreAtATimeClaimsTheDirectory) {
    const std::string dir = TempDir("claim");
    auto first = std::make_unique<PosixFileStore>(dir);
    ASSERT_TRUE(first->Claim());
    PosixFileStore second(dir);
    const auto refused = second.Claim();
    // The refusal has to carry its kind, so that a directory in use can be told from other
    // failures to claim.
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.failure().Is(FileStore::ClaimProblem::InUse)) << refused.error();
    // Destroying the first store is what gives up its claim. The second store can then try again
    // with the same object.
    first.reset();
    EXPECT_TRUE(second.Claim());
    // Without a directory there is nothing to claim, so this fails too.
    EXPECT_FALSE(PosixFileStore("").Claim());
}

// A save file that is a symbolic link stays one: the file it leads to is replaced (its new
// version written beside it), alone or saved with others.
TEST(FileStoreTest, ASaveFileThatIsALinkIsWrittenThroughIt) {
    const std::string dir = TempDir("linked");
    const std::string elsewhere = TempDir("linked-target");
    std::ofstream(elsewhere + "/data.dat") << "old";
    std::filesystem::create_symlink(elsewhere + "/data.dat", dir + "/myData.dat");
    // A relative link is resolved from the directory that holds it, so this one relies on both
    // scratch directories having the same parent.
    std::filesystem::create_symlink(
        "../" + std::filesystem::path(elsewhere).filename().string() + "/stats.dat",
        dir + "/myStats.dat");  // relative, to nothing yet
    PosixFileStore store(dir);
    ASSERT_TRUE(store.Claim());
    // Both ways of saving are tried, since each has to find the link's target for itself. The
    // group save also has to create stats.dat, which does not exist until then.
    ASSERT_TRUE(store.WriteAtomic("myData.dat", Bytes("one")));
    EXPECT_EQ(*store.Read("myData.dat"), Bytes("one"));
    ASSERT_TRUE(
        store.WriteAtomicTogether({{"myData.dat", Bytes("two")}, {"myStats.dat", Bytes("stats")}}));
    for (const char* name : {"myData.dat", "myStats.dat"})
        EXPECT_TRUE(std::filesystem::is_symlink(dir + "/" + name)) << name;
    EXPECT_EQ(*store.Read("myData.dat"), Bytes("two"));
    EXPECT_EQ(*store.Read("myStats.dat"), Bytes("stats"));
    // The exact lists show that the new versions went to the targets and that no temporary file is
    // left in either directory.
    EXPECT_EQ(FilesIn(elsewhere), (std::vector<std::string>{"data.dat", "stats.dat"}));
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"korvex.lock", "myData.dat", "myStats.dat"}));
    std::filesystem::remove_all(elsewhere);
}

TEST(FileStoreTest, KeepAsideNeverOverwritesAnEarlierCopy) {
    // Also where the file system lacks what the first ways of moving need.
    using Features = PosixFileStore::MoveFeatures;
    // The first flag of the features is the rename that refuses to replace, and the second is hard
    // links. Turning them off in that order forces the store onto each fallback, where the naming
    // rule must still hold.
    struct Case {
        const char* label;
        Features features;
    };
    for (const Case& c :
         {Case{"every feature", Features{}},
          Case{"no rename without replacing", Features{false, true}},
          Case{"no rename without replacing, no hard links", Features{false, false}}}) {
        SCOPED_TRACE(c.label);
        PosixFileStore store(TempDir("aside"));
        store.SetMoveFeatures(c.features);
        ASSERT_TRUE(store.WriteAtomic("myStats.dat", Bytes("first")));
        auto a = store.KeepAside("myStats.dat", "unreadable");
        ASSERT_TRUE(a) << a.error();
        ASSERT_TRUE(store.WriteAtomic("myStats.dat", Bytes("second")));
        auto b = store.KeepAside("myStats.dat", "unreadable");
        ASSERT_TRUE(b) << b.error();
        // The result is the name of the copy, built from the file name, the reason and a number.
        // The number starts at 1 and moves on when that name is taken, so the second copy gets 2.
        EXPECT_EQ(*a, "myStats.dat.unreadable-1");
        EXPECT_EQ(*b, "myStats.dat.unreadable-2");
        EXPECT_FALSE(store.Exists("myStats.dat"));
        // Both contents are read back, because correct names alone would not show that the first
        // copy was left as it was.
        EXPECT_EQ(*store.Read(*a), Bytes("first"));
        EXPECT_EQ(*store.Read(*b), Bytes("second"));
    }
}

// Names that lead to something other than a small regular file: read, if at all, without
// blocking and without taking more than the cap.
TEST(FileStoreTest, OnlyRegularFilesUpToTheCapAreRead) {
    using Kind = FileStore::EntryKind;
    using Problem = FileStore::ReadProblem;
    // Each case builds one entry at the path it is given. The kind is what KindOf must report, and
    // the problem is how Read must fail.
    struct Case {
        const char* label;
        std::function<void(const std::filesystem::path&)> make;
        Kind kind;
        std::optional<Problem> problem;  // nullopt: read
    };
    // The cap itself is still allowed: kMaxFileBytes bytes are read and one more is refused. A
    // link to nothing counts as Other and not as None, so Missing is kept for a name with no entry
    // at all.
    const Case cases[] = {
        {"nothing", [](const auto&) {}, Kind::None, Problem::Missing},
        {"a file at the cap",
         [](const auto& p) { std::ofstream(p) << std::string(FileStore::kMaxFileBytes, 'x'); },
         Kind::File, std::nullopt},
        {"a file past the cap",
         [](const auto& p) { std::ofstream(p) << std::string(FileStore::kMaxFileBytes + 1, 'x'); },
         Kind::File, Problem::Unreadable},
        {"a sparse file of 8 GB",
         [](const auto& p) {
             // ftruncate sets the length without writing data, so the file claims 8,589,934,592
             // bytes but takes up almost no disk space. The shift is done in off_t because the
             // result does not fit in a 32-bit int.
             const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0600);
             ASSERT_EQ(::ftruncate(fd, off_t{8} << 30), 0);
             ::close(fd);
         },
         Kind::File, Problem::Unreadable},
        {"a link to /dev/zero",
         [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); }, Kind::Other,
         Problem::Unreadable},
        {"a pipe", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, Kind::Other,
         Problem::Unreadable},
        {"a link to nothing",
         [](const auto& p) { std::filesystem::create_symlink(p.string() + "-gone", p); },
         Kind::Other, Problem::Unreadable},
        {"a link to a file",
         [](const auto& p) {
             // The target is made beside the link. The expected kind is File, so the kind is that
             // of what the link leads to.
             std::ofstream(p.string() + "-target") << "linked";
             std::filesystem::create_symlink(p.string() + "-target", p);
         },
         Kind::File, std::nullopt},
        {"a directory", [](const auto& p) { std::filesystem::create_directory(p); },
         Kind::Directory, Problem::InTheWay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PosixFileStore store(TempDir("kinds"));
        c.make(store.PathOf("myData.dat"));
        EXPECT_EQ(store.KindOf("myData.dat"), c.kind);
        // Nothing writes to the pipe, so an ordinary open for reading would wait here forever, and
        // /dev/zero would go on giving bytes without end.
        const auto read = store.Read("myData.dat");
        if (!c.problem) {
            EXPECT_TRUE(read) << read.error();
            continue;
        }
        ASSERT_FALSE(read);
        EXPECT_TRUE(read.failure().Is(*c.problem)) << read.error();
    }
}

TEST(FileStoreTest, WritingIsTriedWhereFilesWouldGo) {
    const std::string dir = TempDir("writable");
    // A regular file stands where a directory is needed, both as the directory itself and as a
    // parent of it.
    std::ofstream(dir + "/a-file") << "x";
    struct Case {
        std::string directory;
        bool writable;
    };
    // /proc takes no new files, whoever asks.
    for (const Case& c : {Case{dir + "/new/sub", true}, Case{dir + "/a-file", false},
                          Case{dir + "/a-file/sub", false}, Case{"/proc", false}}) {
        PosixFileStore store(c.directory);
        const auto writable = store.CheckWritable();
        EXPECT_EQ(static_cast<bool>(writable), c.writable) << c.directory << writable.error();
        if (c.writable) {
            // FilesIn throws for a missing directory, so this also shows that the check created
            // new/sub, which did not exist before.
            EXPECT_EQ(FilesIn(c.directory).size(), 0u) << "the probe is gone";
        }
    }
}

// A save killed at each of its steps, for real: the file is the old one or the new one, and
// the killed process's temporary file goes when the next launch claims the directory.
TEST(FileStoreTest, ASaveKilledAtAnyStepLosesNothingAndLeavesNothingBehind) {
    const std::string oldText(3000, 'o'), newText(4000, 'n');
    // The write must take at least six steps. With fewer, the child would reach its normal exit
    // and the check for SIGKILL below would fail.
    for (int killAt = 0; killAt < 6; ++killAt) {
        SCOPED_TRACE("killed at step " + std::to_string(killAt));
        const std::string dir = TempDir("killed");
        {
            PosixFileStore store(dir);
            ASSERT_TRUE(store.WriteAtomic("myData.dat", Bytes(oldText)));
        }
        // The child is a separate process with its own copy of the test's memory, so its death
        // leaves only what had reached the file system. The old file is saved before the fork so
        // that both processes start from it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must not return into the test framework. It is killed, or it ends through
        // _exit, which skips the destructors of static objects and so does not delete the scratch
        // directories the parent still uses.
        if (child == 0) {
            PosixFileStore store(dir);
            int step = 0;
            store.SetFaultHook([&](PosixFileStore::WriteStep) {
                // SIGKILL cannot be caught, so no destructor or clean-up code gets to run.
                if (step++ == killAt) ::raise(SIGKILL);
                return true;
            });
            (void)store.WriteAtomic("myData.dat", Bytes(newText));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // This separates a real kill from a child that finished or failed in some other way.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // Between opening the temporary file and renaming it, the kill leaves it behind.
        const bool leftBehind = killAt >= 1 && killAt <= 4;
        EXPECT_EQ(FilesIn(dir).size(), leftBehind ? 2u : 1u);
        PosixFileStore next(dir);
        // The file is read before the claim, so it has to be whole without any tidying up.
        const auto read = next.Read("myData.dat");
        ASSERT_TRUE(read) << read.error();
        const std::string text(read->begin(), read->end());
        EXPECT_TRUE(text == oldText || text == newText) << text.size() << " bytes";
        // The claim removes the temporary file and adds korvex.lock, which was not there for the
        // counts above because no store had claimed the directory.
        ASSERT_TRUE(next.Claim());
        EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"korvex.lock", "myData.dat"}));
    }
}

// With the directory claimed no other game writes there: every temporary file is a dead run's,
// even one whose process number now belongs to a live process.
TEST(FileStoreTest, ClaimingRemovesEveryTemporaryFileAndNothingElse) {
    const std::string dir = TempDir("tidy");
    // A name counts as temporary when it ends in .tmp- and a number, whatever file it belonged to.
    const std::vector<std::string> leftovers = {
        "myData.dat.tmp-1",                               // init is always there
        "myData.dat.tmp-" + std::to_string(::getppid()),  // so is our parent
        "myStats.dat.tmp-" + std::to_string(::getpid()), ".write-check.tmp-77"};
    // Each of these just misses that pattern: a letter in the number, no number, nothing before
    // .tmp-, and a copy that was kept aside.
    const std::vector<std::string> staying = {"notes.tmp-x1", "myData.dat.tmp-", ".tmp-12",
                                              "myData.dat.unreadable-1"};
    for (const auto* names : {&leftovers, &staying}) {
        for (const std::string& name : *names)
            std::ofstream(dir + "/" + name) << "x";
    }
    PosixFileStore store(dir);
    ASSERT_TRUE(store.Claim());
    std::vector<std::string> expected = staying;
    expected.push_back("korvex.lock");
    // The lock file was added at the end, and FilesIn returns sorted names.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(dir), expected);
}

TEST(PreferencesTest, AFileThatIsNotTextIsNeverWrittenOver) {
    // The length of 10 keeps the zero byte and the two bytes after it, which a plain C string
    // would lose. The second literal is split because the digit 1 would otherwise be read as part
    // of the \xFE escape. The third is plain text but one byte over the cap.
    for (const std::string& content : {std::string("music=1\0\x01\x02", 10),
                                       std::string("music=\xFF\xFE"
                                                   "1\n"),
                                       std::string(FileStore::kMaxFileBytes + 1, 'm')}) {
        PosixFileStore store(TempDir("prefs-bad"));
        std::ofstream(store.PathOf(Preferences::kFileName), std::ios::binary) << content;
        Preferences prefs(store);
        const auto loaded = prefs.Load();
        ASSERT_FALSE(loaded);
        EXPECT_TRUE(loaded.failure().Is(FileStore::ReadProblem::Unreadable)) << loaded.error();
        EXPECT_FALSE(prefs.HasKey("music"));
        // Setting a value still works in memory. It is the save that is refused, because it would
        // replace contents that were never read.
        EXPECT_TRUE(prefs.SetInt("music", 0));
        EXPECT_FALSE(prefs.Save());
        EXPECT_EQ(std::filesystem::file_size(store.PathOf(Preferences::kFileName)), content.size());
        // The order matters: the bad file is moved first, and FileMovedAway then tells the
        // preferences that nothing is left to protect, so that the next save goes through.
        ASSERT_TRUE(store.KeepAside(Preferences::kFileName, "unreadable"));
        prefs.FileMovedAway();
        EXPECT_TRUE(prefs.Save());
    }
}

TEST(PreferencesTest, ValuesSurviveASaveAndDamagedLinesAreSkipped) {
    PosixFileStore store(TempDir("prefs"));
    Preferences prefs(store);
    EXPECT_EQ(prefs.GetInt("music"), 0);
    EXPECT_TRUE(prefs.SetInt("music", 1));
    // The file holds one key=value pair a line, so a newline inside a key would break it up.
    EXPECT_FALSE(prefs.SetInt("bad key\n", 3));
    ASSERT_TRUE(prefs.Save());
    // A second object is used so that the value has to come from the file and not from memory.
    Preferences again(store);
    ASSERT_TRUE(again.Load());
    EXPECT_TRUE(again.HasKey("music"));
    EXPECT_EQ(again.GetInt("music"), 1);

    std::ofstream(store.PathOf(Preferences::kFileName))
        << "music=0\ngarbage\nvolume=12x\n=4\nspeed=-7\n";
    ASSERT_TRUE(again.Load());
    // The fallback is 5, so 0 must come from the file. It also replaces the 1 from the earlier
    // load.
    EXPECT_EQ(again.GetInt("music", 5), 0);
    // The text 12x is not taken as 12: the whole line is dropped.
    EXPECT_FALSE(again.HasKey("volume"));
    // This line comes after the damaged ones, so reading has to go on past them.
    EXPECT_EQ(again.GetInt("speed"), -7);
}

}  // namespace
}  // namespace korvex
