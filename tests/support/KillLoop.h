#pragma once

// The game killed with SIGKILL while it saves: a headless run of a script on a profile of the
// test's choosing, killed at a random moment of one of its saves (found by watching the data
// directory), then the files read back as the next launch reads them.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/PosixFileStore.h"
#include "profile/ProfileFiles.h"
#include "support/ChildProcess.h"
#include "support/HangGuard.h"

namespace korvex::test {

// The three records as the next launch would read them; `problem` names the first file that
// could not be read.
struct ProfileOnDisk {
    PlayerData data;
    PlayerStats stats;
    AchievementsData progress;
    std::string problem;
    bool Readable() const { return problem.empty(); }
};

inline ProfileOnDisk ReadProfile(const std::string& dir) {
    PosixFileStore files(dir);
    ProfileOnDisk p;
    auto read = [&](auto& record) {
        using Record = std::decay_t<decltype(record)>;
        auto r = ProfileFiles::Read<Record>(files);
        if (r) {
            record = r->record;
        } else if (p.problem.empty()) {
            p.problem = std::string(ProfileFiles::FileOf<Record>()) + ": " + r.error();
        }
    };
    read(p.data);
    read(p.stats);
    read(p.progress);
    return p;
}

// What a kill loop found, for the test's report (and the "before and after" of a change).
struct KillFigures {
    int kills = 0;
    int midSave = 0;    // the kill left a save sequence half done
    int corrupt = 0;    // a file the next launch cannot read
    int coinsLost = 0;  // fewer coins (owned and waiting) than were earned
    int paidTwice = 0;  // a reward that can be collected again

    void Record(const std::string& what) const {
        ::testing::Test::RecordProperty(what + "Kills", kills);
        ::testing::Test::RecordProperty(what + "KilledMidSave", midSave);
        ::testing::Test::RecordProperty(what + "Corrupt", corrupt);
        ::testing::Test::RecordProperty(what + "CoinsLost", coinsLost);
        ::testing::Test::RecordProperty(what + "PaidTwice", paidTwice);
        std::printf("%s: %d kills, %d killed mid-save, %d corrupt, %d lost coins, %d paid twice\n",
                    what.c_str(), kills, midSave, corrupt, coinsLost, paidTwice);
    }
};

// KORVEX_KILLS=N runs N kills instead of the test's own number (for a longer look).
inline int KillCount(int usual) {
    const char* n = std::getenv("KORVEX_KILLS");
    return n != nullptr && std::atoi(n) > 0 ? std::atoi(n) : usual;
}

class KillLoop {
public:
    using Clock = std::chrono::steady_clock;

    // Runs `script` headless on `dir`; `config` (optional) is the content of the user's config
    // file for the run.
    KillLoop(std::string dir, const std::string& script, const std::string& config = {})
        : dir_(std::move(dir)), scratch_(dir_ + "-out") {
        std::filesystem::create_directories(scratch_ + "/korvex");
        script_ = scratch_ + "/run.kvx";
        std::ofstream(script_) << script;
        std::ofstream(scratch_ + "/korvex/korvex.toml") << config;
    }

    const std::string& Dir() const { return dir_; }

    // One run to its end: how many files its saves write and how long the longest write takes.
    // False when the run does not end well.
    bool Calibrate() {
        Watch watch(dir_);
        const auto started = Clock::now();
        ChildProcess game = Start();
        Writes writes;
        const auto guard = HangGuardDeadline();
        int code = -1;
        while (Clock::now() < guard) {
            writes.Take(watch.Events(20));
            code = game.Wait(0);
            if (!game.Running()) break;
        }
        writes.Take(watch.Events(0));
        runTime_ = Clock::now() - started;
        saveFiles_ = writes.started;
        longest_ = writes.longest;
        return code == 0 && saveFiles_ > 0;
    }
    int SaveFiles() const { return saveFiles_; }
    // How long the calibration run took from start to end.
    Clock::duration RunTime() const { return runTime_; }

    // One run killed after `after` of wall time, whatever it does then. True when the kill came
    // before the run ended by itself.
    bool RunAndKillAfter(Clock::duration after) {
        ChildProcess game = Start();
        std::this_thread::sleep_for(after);
        return game.Kill();
    }

    // One run killed at a random moment after it starts writing a random one of its save files:
    // inside that write, or after it, between it and the next. True when the kill came before
    // the run ended by itself.
    bool RunAndKill(std::mt19937& rng) {
        std::uniform_int_distribution<int> which(1, saveFiles_);
        const int target = which(rng);
        const auto spread = std::chrono::duration_cast<std::chrono::microseconds>(longest_ * 1.5) +
                            std::chrono::microseconds(200);
        std::uniform_int_distribution<long> delay(0, spread.count());
        const auto wait = std::chrono::microseconds(delay(rng));

        Watch watch(dir_);
        ChildProcess game = Start();
        Writes writes;
        const auto guard = HangGuardDeadline();
        while (Clock::now() < guard) {
            writes.Take(watch.Events(5));
            if (writes.started >= target) {
                std::this_thread::sleep_for(wait);
                return game.Kill();
            }
            game.Wait(0);
            if (!game.Running()) return false;
        }
        ADD_FAILURE() << "the run neither saved nor ended";
        return false;
    }

    // `kills` runs killed in their saves, each from the files `start` writes in the emptied
    // directory; `check(after, traces, figures)` judges each outcome that can be read (and adds to
    // the figures' midSave, coinsLost and paidTwice); one that cannot counts as corrupt.
    template <class Start, class Check>
    KillFigures KillRuns(int kills, std::mt19937& rng, Start start, Check check) {
        KillFigures figures;
        while (figures.kills < kills) {
            std::filesystem::remove_all(dir_);
            std::filesystem::create_directories(dir_);
            start(dir_);
            if (!RunAndKill(rng)) continue;
            ++figures.kills;
            const bool traces = LeftSaveTraces();
            const ProfileOnDisk after = ReadProfile(dir_);
            if (!after.Readable()) {
                ++figures.corrupt;
                ADD_FAILURE() << after.problem;
                continue;
            }
            check(after, traces, figures);
        }
        return figures;
    }

    // What the last run's killed save left behind: temporary or staged files it wrote.
    bool LeftSaveTraces() const {
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            const std::string name = entry.path().filename();
            std::error_code ec;
            if (IsSaveFile(name) && entry.last_write_time(ec) >= started_) return true;
        }
        return false;
    }

private:
    // A file a save writes before it puts it in place.
    static bool IsSaveFile(const std::string& name) {
        if (name.rfind(".write-check", 0) == 0) return false;
        return name.find(".tmp-") != std::string::npos ||
               (name.size() > 5 && name.compare(name.size() - 5, 5, ".next") == 0) ||
               name == "save.commit";
    }

    struct Event {
        Clock::time_point at;
        bool created;  // else moved away (put in place)
    };

    // The data directory's save files coming and going.
    class Watch {
    public:
        explicit Watch(const std::string& dir) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
            if (fd_ < 0 || inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_FROM) < 0)
                ADD_FAILURE() << "cannot watch " << dir;
        }
        ~Watch() {
            if (fd_ >= 0) close(fd_);
        }
        std::vector<Event> Events(int waitMs) {
            std::vector<Event> events;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, waitMs) <= 0) return events;
            alignas(inotify_event) char buf[8192];
            ssize_t n;
            while ((n = read(fd_, buf, sizeof buf)) > 0) {
                for (char* at = buf; at < buf + n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(at);
                    if (e->len > 0 && IsSaveFile(e->name))
                        events.push_back({Clock::now(), (e->mask & IN_CREATE) != 0});
                    at += sizeof(inotify_event) + e->len;
                }
            }
            return events;
        }

    private:
        int fd_;
    };

    // The save files started, and the longest time from starting one to putting it in place.
    struct Writes {
        int started = 0;
        Clock::duration longest{};
        Clock::time_point last{};
        void Take(const std::vector<Event>& events) {
            for (const Event& e : events) {
                if (e.created) {
                    ++started;
                    last = e.at;
                } else if (started > 0 && e.at - last > longest) {
                    longest = e.at - last;
                }
            }
        }
    };

    ChildProcess Start() {
        started_ = std::filesystem::file_time_type::clock::now();
        setenv("XDG_CONFIG_HOME", scratch_.c_str(), 1);
        return ChildProcess({KORVEX_BINARY, "--headless", "--data-dir", dir_, "--script", script_,
                             "--dt", "0.0333333"},
                            scratch_ + "/output.txt");
    }

    std::string dir_, scratch_, script_;
    int saveFiles_ = 0;
    Clock::duration longest_{};
    Clock::duration runTime_{};
    std::filesystem::file_time_type started_{};
};

}  // namespace korvex::test
