// The real binary as a user runs it: what it refuses before it starts, what it says and how it
// exits when nothing can be saved, and the demo's scratch profile when it is interrupted.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/HangGuard.h"

// Declared outside the namespace, since inside it the name would mean a different variable from
// the C library's.
extern char** environ;

namespace korvex {
namespace {

namespace fs = std::filesystem;

// Removed when the test program ends, unless KORVEX_KEEP_TEST_DIRS is set.
struct WorkDirs {
    std::vector<fs::path> dirs;
    // Uses the error_code overload, so that a directory that can't be removed doesn't throw out of
    // a destructor. A path listed twice does no harm: removing one that is already gone is not an
    // error.
    ~WorkDirs() {
        if (std::getenv("KORVEX_KEEP_TEST_DIRS") != nullptr) return;
        std::error_code ec;
        for (const fs::path& d : dirs)
            fs::remove_all(d, ec);
    }
};

// An empty directory of the running test's own.
fs::path WorkDir() {
    // There is a current test only while one is running, so this must be called from a test's
    // body. The process id keeps test programs running at the same time apart.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::temp_directory_path() / ("korvex-e2e-" + std::string(info->name()) +
                                                      "-" + std::to_string(::getpid()));
    // A second call in the same test returns the same path, emptied again; the demo test relies on
    // this for its second signal.
    fs::remove_all(dir);
    fs::create_directories(dir);
    static WorkDirs cleanup;
    cleanup.dirs.push_back(dir);
    return dir;
}

// A file that can't be opened gives an empty string, so a missing output file shows up as a failed
// search for the expected text.
std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// korvex started with its output in files of `work`, its settings and temporary files there
// too, so that nothing of the user's is read or touched. `environment` adds variables
// ("NAME=value") or takes them away ("NAME").
class Korvex {
public:
    Korvex(const fs::path& work, const std::vector<std::string>& args,
           const std::vector<std::string>& environment = {})
        : work_(work) {
        std::vector<std::string> env = {"TMPDIR=" + work.string(),
                                        "XDG_CONFIG_HOME=" + (work / "config").string(),
                                        "XDG_DATA_HOME=" + (work / "data-home").string()};
        auto changed = [&environment](const std::string& entry) {
            for (const std::string& e : environment) {
                const std::string name = e.substr(0, e.find('='));
                if (entry.starts_with(name + "=")) return true;
            }
            return false;
        };
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (!entry.starts_with("TMPDIR=") && !entry.starts_with("XDG_") && !changed(entry))
                env.push_back(entry);
        }
        for (const std::string& e : environment) {
            if (e.find('=') != std::string::npos) env.push_back(e);
        }
        std::vector<std::string> argv = {KORVEX_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (work / "stdout.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (work / "stderr.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int spawned = posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr,
                                        Pointers(argv).data(), Pointers(env).data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
    }

    // The exit code, or 128 + the signal that ended it.
    int Wait() {
        // Call it once per run, as waitpid reaps the process. A program that itself exits with 130
        // looks the same here as one killed by SIGINT (128 + 2).
        int status = 0;
        EXPECT_EQ(::waitpid(pid_, &status, 0), pid_);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Only valid before Wait: once the process is reaped, its id may belong to another one.
    void Signal(int signal) { EXPECT_EQ(::kill(pid_, signal), 0); }
    // The output is complete only after Wait has returned.
    std::string Out() const { return Text(work_ / "stdout.txt"); }
    std::string Err() const { return Text(work_ / "stderr.txt"); }

private:
    // The result points into the given strings and holds only while they are unchanged. The
    // closing null pointer is how posix_spawn finds the end of the array.
    static std::vector<char*> Pointers(std::vector<std::string>& strings) {
        std::vector<char*> out;
        for (std::string& s : strings)
            out.push_back(s.data());
        out.push_back(nullptr);
        return out;
    }

    fs::path work_;
    pid_t pid_ = -1;
};

TEST(CommandLineTest, AScriptThatIsNotAFileIsRefusedBeforeAnythingIsWritten) {
    const fs::path work = WorkDir();
    fs::create_directories(work / "a-directory");
    struct Case {
        std::string script;
        const char* message;
    };
    // The directory has a case of its own because on Linux opening one for reading can succeed,
    // with the error appearing only at the first read.
    for (const Case& c : {Case{(work / "a-directory").string(), "is a directory"},
                          Case{(work / "missing.kvx").string(), "No such file or directory"}}) {
        SCOPED_TRACE(c.script);
        Korvex run(work,
                   {"--headless", "--data-dir", (work / "data").string(), "--script", c.script});
        EXPECT_EQ(run.Wait(), 2);
        EXPECT_NE(run.Err().find("korvex: cannot open script"), std::string::npos) << run.Err();
        EXPECT_NE(run.Err().find(c.message), std::string::npos) << run.Err();
        // Fails if the profile were created before the script is opened.
        EXPECT_FALSE(fs::exists(work / "data")) << "no first-launch profile was written";
    }
}

TEST(CommandLineTest, TheFrameTimeHasTheSameBoundsAsInAScript) {
    const fs::path work = WorkDir();
    Write(work / "one.kvx", "frames 1\n");
    struct Case {
        const char* dt;
        int code;
    };
    // Both bounds are inclusive: 0.000001 and 10 run, while 0.0000009 and 11 are refused. 1e-300
    // is above zero as a double and must still be refused.
    for (const Case& c : {Case{"1e-300", 2}, Case{"0.0000009", 2}, Case{"11", 2},
                          Case{"0.000001", 0}, Case{"10", 0}}) {
        SCOPED_TRACE(c.dt);
        Korvex run(work, {"--headless", "--data-dir", (work / "data").string(), "--dt", c.dt,
                          "--script", (work / "one.kvx").string()});
        EXPECT_EQ(run.Wait(), c.code) << run.Err();
        if (c.code != 0) {
            EXPECT_NE(run.Err().find("--dt needs a frame time in seconds (1e-06 to 10)"),
                      std::string::npos)
                << run.Err();
        }
    }
}

TEST(CommandLineTest, ABadScriptLineIsQuotedWithItsControlBytesEscaped) {
    const fs::path work = WorkDir();
    // The bytes are an escape sequence, a bell and two that don't form valid UTF-8. The space
    // after \xc3 also ends the hex escape in this literal, and it ends the command name that the
    // message quotes.
    Write(work / "bad.kvx", "fly\x1b[2J\x07\xff\xc3 away\n");
    Korvex run(work, {"--headless", "--data-dir", (work / "data").string(), "--script",
                      (work / "bad.kvx").string()});
    EXPECT_EQ(run.Wait(), 2);
    const std::string err = run.Err();
    EXPECT_NE(err.find(":1: unknown command \"fly\\x1B[2J\\x07\\xFF\\xC3\""), std::string::npos)
        << err;
    for (const char raw : {'\x1b', '\x07', '\xff'}) {
        EXPECT_EQ(err.find(raw), std::string::npos) << "raw byte " << int(raw);
    }
}

// A data directory that is a file, or one where nothing can be created (/proc, even for
// root): the game plays, the home screen says nothing can be saved, and the run fails.
TEST(CommandLineTest, WhereNothingCanBeSavedTheRunSaysSoAndFails) {
    const fs::path work = WorkDir();
    Write(work / "a-file", "mine");
    Write(work / "notice.kvx",
          "click button_endTutorial\n"
          "expect profileNotice active=1\n"
          "expect txt_ProfileNotice \"Nothing can be saved: the game cannot write to its data "
          "folder, so what you do now will be lost when it closes.\"\n"
          "click btn_Music\n");
    // The first path exists but isn't a directory, the second is a directory that takes no new
    // entries.
    for (const std::string& dir : {(work / "a-file").string(), std::string("/proc")}) {
        SCOPED_TRACE(dir);
        Korvex run(work,
                   {"--headless", "--data-dir", dir, "--script", (work / "notice.kvx").string()});
        EXPECT_EQ(run.Wait(), 3) << run.Err();
        EXPECT_NE(run.Err().find("korvex: the profile could not be saved"), std::string::npos)
            << run.Err();
    }
    EXPECT_EQ(Text(work / "a-file"), "mine");
    // An expectation that fails keeps its own code.
    Write(work / "failing.kvx", "expect profileNotice active=1\n");
    // Without the click on button_endTutorial the notice isn't active yet, so the expectation
    // fails. Saving is impossible here too, and the script's code 1 must win over 3.
    Korvex failing(work, {"--headless", "--data-dir", (work / "a-file").string(), "--script",
                          (work / "failing.kvx").string()});
    EXPECT_EQ(failing.Wait(), 1) << failing.Err();
}

// A returning player's profile where part of it cannot be saved: a file that is a directory, or
// the whole directory held by another copy of the game. The game plays and says so; the run
// ends with code 3 and nothing of the profile is changed.
TEST(CommandLineTest, AProfileThatCannotBeSavedEndsTheRunWithCodeThree) {
    struct Case {
        const char* what;
        const char* directory;  // made in place of this file
        bool locked;            // another copy holds the data directory
        const char* notice;
    } cases[] = {
        {"myData.dat is a directory", "myData.dat", false,
         "Your profile cannot be saved: something is in the way of myData.dat."},
        {"myStats.dat is a directory", "myStats.dat", false,
         "Your statistics cannot be saved: something is in the way of myStats.dat."},
        {"another copy runs", nullptr, true,
         "Korvex is already running with this profile: nothing will be saved here."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path work = WorkDir();
        const fs::path data = work / "data";
        fs::create_directories(data);
        for (const char* name : {"myData.dat", "myStats.dat", "myAchievements.dat"})
            fs::copy_file(fs::path(KORVEX_TEST_FIXTURES) / "nrbf" / name, data / name);
        if (c.directory != nullptr) {
            fs::remove(data / c.directory);
            fs::create_directories(data / c.directory);
        }
        // The other copy's save under way: it is not this run's to remove.
        Write(data / "myData.dat.tmp-1", "half");
        int lock = -1;
        if (c.locked) {
            lock = ::open((data / "korvex.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
        }
        const std::string before = Text(data / "myAchievements.dat");
        Write(work / "run.kvx", "expect txt_ProfileNotice \"" + std::string(c.notice) +
                                    "\"\nclick btn_Music\nclick btn_Achievements\n");
        Korvex run(work, {"--headless", "--data-dir", data.string(), "--script",
                          (work / "run.kvx").string()});
        EXPECT_EQ(run.Wait(), 3) << run.Err();
        EXPECT_NE(run.Err().find("korvex: the profile could not be saved"), std::string::npos)
            << run.Err();
        EXPECT_EQ(Text(data / "myAchievements.dat"), before);
        EXPECT_EQ(fs::exists(data / "myData.dat.tmp-1"), c.locked);
        if (c.locked) {
            EXPECT_FALSE(fs::exists(data / "preferences.txt"));
            ::close(lock);
        }
    }
}

// A setting of the wrong type in the user's config file is named in the log, as a value out of
// range is; the defaults stand and the game plays.
TEST(CommandLineTest, ASettingOfTheWrongTypeIsLoggedAndTheDefaultStands) {
    const fs::path work = WorkDir();
    fs::create_directories(work / "config" / "korvex");
    const fs::path config = work / "config" / "korvex" / "korvex.toml";
    Write(config, "[online]\nserver = 5\n[ads]\nfill_rate = \"lots\"\nvideo_length = 3\n");
    Write(work / "run.kvx", "frames 2\n");
    Korvex run(work, {"--headless", "--data-dir", (work / "data").string(), "--script",
                      (work / "run.kvx").string()});
    EXPECT_EQ(run.Wait(), 0) << run.Err();
    const std::string err = run.Err();
    for (const std::string& line :
         {"log: config: " + config.string() +
              ": online.server must be text, not a number; the default stands\n",
          "log: config: " + config.string() +
              ": ads.fill_rate must be a number, not text; the default stands\n"}) {
        EXPECT_NE(err.find(line), std::string::npos) << line << "\nin\n" << err;
    }
    EXPECT_EQ(err.find("video_length"), std::string::npos) << "an integer is a number";
}


// Without a display the window is refused with the reason and the way to play without one, before
// anything is written; SDL's drawing into memory is kept for those who ask for it by name.
TEST(CommandLineTest, WithoutADisplayTheWindowPointsToHeadless) {
    const fs::path work = WorkDir();
    struct Case {
        std::vector<std::string> environment;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {{"DISPLAY"}, "no display to open the window on (DISPLAY is not set)"},
        // A display number nobody serves.
        {{"DISPLAY=:7391"}, "cannot reach the display :7391"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        std::vector<std::string> environment = c.environment;
        // SDL's D-Bus connection frees its last bytes only when the library is unloaded.
        environment.insert(environment.end(), {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                               "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
        Korvex run(work, {"--data-dir", (work / "data").string()}, environment);
        EXPECT_EQ(run.Wait(), 1) << run.Err();
        EXPECT_NE(run.Err().find(std::string("korvex: ") + c.reason +
                                 "; korvex --headless plays without a window"),
                  std::string::npos)
            << run.Err();
        EXPECT_FALSE(fs::exists(work / "data")) << "no first-launch profile was written";
    }
}

// Finds the scratch directories directly in work, because the constructor above points the
// program's TMPDIR there.
std::vector<fs::path> DemoDirs(const fs::path& work) {
    std::vector<fs::path> dirs;
    for (const auto& entry : fs::directory_iterator(work)) {
        if (entry.path().filename().string().starts_with("korvex-demo-")) {
            dirs.push_back(entry.path());
        }
    }
    return dirs;
}

TEST(CommandLineTest, AnInterruptedDemoRemovesItsScratchProfile) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const fs::path work = WorkDir();
        Korvex demo(work, {"--headless"});
        // Wait until the demo has written its first-launch profile.
        bool started = false;
        const auto deadline = test::HangGuardDeadline();
        while (!started && std::chrono::steady_clock::now() < deadline) {
            for (const fs::path& dir : DemoDirs(work))
                started = started || fs::exists(dir / "myData.dat");
            if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(started) << demo.Err();
        demo.Signal(signal);
        EXPECT_EQ(demo.Wait(), 128 + signal) << demo.Out() << demo.Err();
        EXPECT_TRUE(DemoDirs(work).empty());
    }
}

}  // namespace
}  // namespace korvex
