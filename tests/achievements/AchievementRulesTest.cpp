// The achievement rules after online runs: statistics, coins, tiers, special achievements and
// the saves, on the profile manager of a small scene.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "achievements/AchievementManager.h"
#include "achievements/AchievementTestData.h"
#include "core/scene/Scene.h"
#include "platform/headless/HeadlessRunner.h"
#include "profile/DataManager.h"
#include "profile/ProfileFiles.h"
#include "support/GameSceneFixture.h"

namespace korvex {
namespace {

// Files in memory, with the order in which they were written.
class MemoryStore final : public FileStore {
public:
    std::map<std::string, std::vector<std::uint8_t>, std::less<>> files;
    // One entry per save call, not per file, so a test can tell three files saved together from
    // three separate saves.
    std::vector<std::string> writes;

    bool HasDirectory() const override { return true; }
    std::string Location() const override { return "memory"; }
    EntryKind KindOf(std::string_view name) const override {
        return files.count(name) != 0 ? EntryKind::File : EntryKind::None;
    }
    Result<void> CheckWritable() const override { return Ok(); }
    // A name never written fails, and the memory starts out empty, so a new scene has no profile
    // to load from it.
    Result<std::vector<std::uint8_t>> Read(std::string_view name) const override {
        auto it = files.find(name);
        if (it == files.end()) return Fail("missing");
        return it->second;
    }
    Result<void> WriteAtomic(std::string_view name,
                             const std::vector<std::uint8_t>& bytes) override {
        files[std::string(name)] = bytes;
        writes.emplace_back(name);
        return Ok();
    }
    // Files saved together are one entry of `writes`, their names joined by "+".
    Result<void> WriteAtomicTogether(const std::vector<FileWrite>& together) override {
        // The names keep the order in which the caller lists the files: "a" then "b" gives "a+b".
        // A test that compares this text therefore also fixes that order.
        std::string names;
        for (const FileWrite& f : together) {
            files[f.name] = f.bytes;
            names += (names.empty() ? "" : "+") + f.name;
        }
        writes.push_back(names);
        return Ok();
    }
    bool Remove(std::string_view name) override { return files.erase(std::string(name)) != 0; }
    Result<std::string> KeepAside(std::string_view, std::string_view) override {
        return Fail("not here");
    }
};

// The profile manager (a first launch, in memory) and the rules, with the test definitions.
struct RulesScene {
    // Members are built in this order and destroyed in reverse: the store must exist before the
    // scene's config takes it, and the scene must outlive the scope that refers to it.
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    Scene scene{SceneConfig{store, 1}};
    RunningSceneScope running{scene};
    DataManager* data = nullptr;
    AchievementManager* rules = nullptr;

    RulesScene() {
        scene.BeginBuild();
        data = &scene.CreateObject("DataManager").AddComponent<DataManager>();
        rules = &scene.CreateObject("AchievementManager").AddComponent<AchievementManager>();
        scene.EndBuild();
        // The definitions go in before the first frame runs. The list of writes is emptied after
        // that frame, so that a test sees only the saves it causes itself.
        data->allAchievements = test::TestDefinitions();
        HeadlessRunner(scene).Frames(1);
        store->writes.clear();
    }
};

// The eight run figures; the defaults pass no tier of the test definitions.
struct RunFigures {
    // Rank counts downward, so its idle value has to be high: 100 misses the first target of 7. It
    // still beats the 150 of a new profile, which is why cases that leave rank alone expect a
    // bestRank of 100.
    int score = 0, kills = 0, speed = 0, time = 0, rank = 100, fuel = 0, up = 0, down = 0;
};

struct Records {
    PlayerStats stats;
    AchievementsData progress;
    int coins = 0;
    bool operator==(const Records&) const = default;
};

// Sets both values outright rather than adding: pending is the whole sum still waiting, so a row
// that held 400 and earns 500 needs 900 here. The completion flag and the challenge count are left
// to the case.
void Pass(Records& r, std::size_t achievement, int level, int pending) {
    r.progress.achievementsCurrentLevel[achievement] = level;
    r.progress.collectRewardCoins[achievement] = pending;
}

struct RunCase {
    const char* name;
    std::function<void(Records&)> before;  // the records the runs start from
    std::vector<RunFigures> runs;
    // Names only the differences; a statistic, coin or flag it leaves out must come through the
    // runs unchanged.
    std::function<void(Records&)> after;  // applied to a copy of `before`: what the runs leave
};

std::string Describe(const Records& r) {
    std::string s = "coins " + std::to_string(r.coins) + "; levels";
    for (auto l : r.progress.achievementsCurrentLevel)
        s += " " + std::to_string(l);
    s += "; pending";
    for (auto c : r.progress.collectRewardCoins)
        s += " " + std::to_string(c);
    s += "; complete";
    for (bool c : r.progress.isAchievementComplete)
        s += c ? " 1" : " 0";
    s += "; special";
    for (bool c : r.progress.specialAchievements)
        s += c ? " 1" : " 0";
    return s + "; challenges " + std::to_string(r.stats.totalChallengesCompleted) + "; games " +
           std::to_string(r.stats.games);
}

// Each case gets a fresh scene, has its starting records put in, plays its runs through
// CheckAchievements and compares the outcome. A run passes at most one tier of an achievement, so
// the number of runs matters as well as their figures.
TEST(AchievementRules, RunsAgainstExpectedRecords) {
    const RunCase cases[] = {
        {"a first run from a new profile",
         [](Records&) {},
         {{.score = 259, .speed = 31, .time = 45, .rank = 12, .fuel = 12, .up = 3, .down = 1}},
         [](Records& r) {
             PlayerStats& s = r.stats;
             s.games = 1;
             s.fuel = s.fuelsInOneGame = 12;
             s.speedUp = s.speedUpInOneGame = 3;
             s.speedDown = s.speedDownInOneGame = 1;
             s.totalSurviveTime = s.bestTime = s.bestTimeWithoutKills = 45;
             s.bestRank = 12;  // from 150
             s.achScore = s.bestScore = s.lastScore = 259;
             s.bestSpeed = 31;
             r.coins = 25;  // 259 / 10
             // Score, speed, survival, fuel, fuel in one run, survival without kills.
             for (std::size_t i : {1, 3, 4, 6, 10, 13})
                 Pass(r, i, 1, 100);
             // One challenge per passed tier. Speed 31 is past the targets 10, 20 and 30 yet
             // passes just the first in this run, and rank 12 misses 7.
             s.totalChallengesCompleted = 6;
         }},
        {"several tiers exceeded at once pass one per match",
         [](Records&) {},
         {{.speed = 45, .fuel = 100}, {}, {}},
         [](Records& r) {
             PlayerStats& s = r.stats;
             s.games = 3;
             // The two empty runs leave fuelsInOneGame at 100, so that field is a best over the
             // runs and not the last run's figure.
             s.fuel = s.fuelsInOneGame = 100;
             s.bestSpeed = 45;
             s.bestRank = 100;
             // Totals and the stored best speed keep passing; the run's own fuel only once.
             Pass(r, 6, 3, 100 + 200 + 300);
             Pass(r, 3, 3, 100 + 200 + 300);
             Pass(r, 10, 1, 100);
             s.totalChallengesCompleted = 7;
         }},
        {"rank 7 passes a target of 7 but not the next one of 6",
         [](Records&) {},
         {{.rank = 7}, {.rank = 7}},
         [](Records& r) {
             r.stats.games = 2;
             r.stats.bestRank = 7;
             // Lower is better here: 7 meets the first target of 7 and pays 100. The second run is
             // held against 6 and fails, so level and coins stay.
             Pass(r, 5, 1, 100);
             r.stats.totalChallengesCompleted = 1;
         }},
        {"rank 0 on the last tier: first place, fifth tier, then no longer tested",
         [](Records& r) {
             Pass(r, 5, 4, 400);  // the fourth tier's coins still waiting
             r.stats.totalChallengesCompleted = 4;
         },
         {{.rank = 0}, {.rank = 0}},
         [](Records& r) {
             r.stats.games = 2;
             r.stats.bestRank = 0;
             r.stats.total1st = 2;
             // Rank 0 meets the last target, 0, so 500 joins the 400 already waiting. The level is
             // an index into five tiers and stays at 4; the flag marks the end. The second run
             // pays nothing more, although total1st still counts it.
             Pass(r, 5, 4, 400 + 500);
             r.progress.isAchievementComplete[5] = true;
             r.stats.totalChallengesCompleted = 5;
         }},
        {"a total's fifth tier: pending coins add up, level stays 4, flag set",
         [](Records& r) {
             r.stats.games = 199;
             Pass(r, 0, 4, 0);
         },
         {{}, {}},
         [](Records& r) {
             r.stats.games = 201;
             r.stats.bestRank = 100;
             // The first run brings games from 199 to 200, the fifth target of row 0, and pays
             // 500. The second makes it 201, which would also meet the target, but the completed
             // row pays only once.
             Pass(r, 0, 4, 500);
             r.progress.isAchievementComplete[0] = true;
             r.stats.totalChallengesCompleted = 1;
         }},
        {"achievement 13 never passes in a run with a kill",
         [](Records&) {},
         {{.kills = 1, .time = 500}},
         [](Records& r) {
             PlayerStats& s = r.stats;
             s.games = 1;
             s.kills = s.killsInOneGame = 1;
             s.totalSurviveTime = s.bestTime = 500;
             s.bestRank = 100;
             // bestTimeWithoutKills stays 0.
             Pass(r, 4, 1, 100);
             // Only achievement 4 counts. The 500 seconds would pass a tier of achievement 13 too,
             // had the kill not kept bestTimeWithoutKills at 0.
             s.totalChallengesCompleted = 1;
         }},
        {"8999 seconds survived in total earn nothing",
         [](Records& r) { r.stats.totalSurviveTime = 8990; },
         {{.time = 9}},
         [](Records& r) {
             PlayerStats& s = r.stats;
             s.games = 1;
             // 8990 + 9 stops one second short of special 4. The run's 9 seconds also miss the
             // first target of 10, and the large total passes no tier, so achievement 4 does not
             // go by totalSurviveTime.
             s.totalSurviveTime = 8999;
             s.bestTime = s.bestTimeWithoutKills = 9;
             s.bestRank = 100;
         }},
        {"9000 seconds earn special 4 once, with one extra challenge",
         [](Records& r) { r.stats.totalSurviveTime = 8999; },
         {{.time = 1}, {.time = 1}},
         [](Records& r) {
             PlayerStats& s = r.stats;
             s.games = 2;
             s.totalSurviveTime = 9001;
             s.bestTime = s.bestTimeWithoutKills = 1;
             s.bestRank = 100;
             // 8999 + 1 is exactly 9000, so the limit itself counts. The second run reaches 9001
             // without earning the special again, which leaves the challenge count at 1.
             r.progress.specialAchievements[4] = true;
             s.totalChallengesCompleted = 1;
         }},
        {"special 3 in the call that passes the 30th challenge",
         [](Records& r) { r.stats.totalChallengesCompleted = 29; },
         {{.score = 10}},
         [](Records& r) {
             PlayerStats& s = r.stats;
             s.games = 1;
             s.achScore = s.bestScore = s.lastScore = 10;
             s.bestRank = 100;
             r.coins = 1;
             Pass(r, 1, 1, 100);
             // The score of 10 passes a tier and lifts the count from 29 to 30, which special 3
             // must see within the same call. Special 3 adds no challenge of its own, or this
             // would be 31.
             s.totalChallengesCompleted = 30;
             r.progress.specialAchievements[3] = true;
         }},
        {"special 3 when the 30th challenge is special 4",
         [](Records& r) {
             r.stats.totalChallengesCompleted = 29;
             r.stats.totalSurviveTime = 8999;
         },
         {{.time = 1}},
         [](Records& r) {
             PlayerStats& s = r.stats;
             s.games = 1;
             s.totalSurviveTime = 9000;
             s.bestTime = s.bestTimeWithoutKills = 1;
             s.bestRank = 100;
             r.progress.specialAchievements[4] = true;
             // Special 4 supplies the 30th challenge here, so special 3 has to be tested after
             // special 4 is counted; the other order would leave it unset in this run.
             r.progress.specialAchievements[3] = true;
             s.totalChallengesCompleted = 30;
         }},
        {"a score of 9 pays no coin",
         [](Records& r) { r.coins = 7; },
         {{.score = 9}},
         [](Records& r) {
             PlayerStats& s = r.stats;
             s.games = 1;
             // Coins are score / 10 in whole numbers: 9 gives 0, and the 7 coins owned stay.
             s.achScore = s.bestScore = s.lastScore = 9;
             s.bestRank = 100;
         }},
        {"a lower score keeps the bests; 10 pays one coin",
         [](Records& r) {
             r.stats.achScore = r.stats.bestScore = 30;
             Pass(r, 1, 3, 0);
         },
         {{.score = 10}},
         [](Records& r) {
             PlayerStats& s = r.stats;
             s.games = 1;
             // Only lastScore takes the lower score. The fourth tier needs 40, so nothing passes;
             // if achScore were a sum, 30 + 10 would have reached it.
             s.lastScore = 10;
             s.bestRank = 100;
             r.coins = 1;
         }},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        RulesScene g;
        // Copied from the scene's own first-launch records, so a case states only what differs
        // from a new profile.
        Records start{g.data->myStats, g.data->myAchievements, g.data->myData.playerCoins};
        c.before(start);
        g.data->myStats = start.stats;
        g.data->myAchievements = start.progress;
        g.data->myData.playerCoins = start.coins;
        for (const RunFigures& r : c.runs) {
            g.rules->CheckAchievements(r.score, r.kills, r.speed, r.time, r.rank, r.fuel, r.up,
                                       r.down);
        }
        Records expected = start;
        c.after(expected);
        const Records got{g.data->myStats, g.data->myAchievements, g.data->myData.playerCoins};
        EXPECT_EQ(got.stats, expected.stats);
        EXPECT_EQ(got.progress, expected.progress)
            << "got      " << Describe(got) << "\nexpected " << Describe(expected);
        EXPECT_EQ(got.coins, expected.coins);
    }
}

// The run's coins (profile), its statistics and the rewards it earned (progress) reach the disk
// together or not at all.
TEST(AchievementRules, EachRunSavesCoinsStatisticsAndProgressAsOneSave) {
    RulesScene g;
    g.store->writes.clear();
    g.rules->CheckAchievements(120, 2, 40, 60, 3, 10, 2, 1);
    // The tiers passed in this run must not cause extra saves: one entry means one joint write,
    // where three separate ones would give three entries.
    EXPECT_EQ(g.store->writes,
              std::vector<std::string>{"myData.dat+myStats.dat+myAchievements.dat"});
}

TEST(AchievementRules, WithoutDefinitionsARunChangesAndSavesNothing) {
    RulesScene g;
    g.data->allAchievements.clear();
    // Statistics are compared too, because without definitions the run is not even counted as a
    // game.
    const PlayerStats before = g.data->myStats;
    g.rules->CheckAchievements(120, 2, 40, 60, 3, 10, 2, 1);
    EXPECT_EQ(g.data->myStats, before);
    EXPECT_TRUE(g.store->writes.empty());
    EXPECT_TRUE(g.scene.GetLog().Contains("achievements: no definitions; no progress is recorded"));
}

// The garage's purchase uses the same tier test and clamp for achievement 15.
TEST(AchievementRules, TheCarAchievementPassesOnlyWhenTested) {
    RulesScene g;
    g.data->myStats.carsUnlocked = 10;
    g.rules->CheckAchievements(0, 0, 0, 0, 100, 0, 0, 0);
    EXPECT_EQ(g.data->myAchievements.achievementsCurrentLevel[15], 0) << "not tested after a run";
    // This call both tests and records: 10 meets the first target, so the level rises to 1 and 100
    // coins wait. The same 10 then faces the target of 20 and fails.
    EXPECT_TRUE(g.rules->TestTierReached(15, g.data->myStats.carsUnlocked));
    EXPECT_FALSE(g.rules->TestTierReached(15, g.data->myStats.carsUnlocked));
    EXPECT_EQ(g.data->myAchievements.collectRewardCoins[15], 100);
    // Level 5 lies past the last tier index, 4; the clamp brings it back and sets the flag.
    g.data->myAchievements.achievementsCurrentLevel[15] = 5;
    g.rules->ClampCompletion(15);
    EXPECT_EQ(g.data->myAchievements.achievementsCurrentLevel[15], 4);
    EXPECT_TRUE(g.data->myAchievements.isAchievementComplete[15]);
}

// A solo match reaches none of this: records and files stay as they were.
TEST(AchievementRules, ASoloMatchChangesNothing) {
    const std::string dir = test::FreshDataDir();
    testing::GameSceneFixture g(1, dir);
    DataManager& data = *DataManager::Instance;
    // Read once the fixture has launched the game, so that files written during the launch are not
    // mistaken for the match's work.
    const test::FileBytes stats = test::ReadFile(dir + "/myStats.dat");
    const test::FileBytes progress = test::ReadFile(dir + "/myAchievements.dat");
    const test::FileBytes profile = test::ReadFile(dir + "/myData.dat");
    const PlayerStats statsBefore = data.myStats;
    const AchievementsData progressBefore = data.myAchievements;
    SinglePlayerController* car = g.StartSolo();
    ASSERT_NE(car, nullptr);
    // After an online run 400 points would pay 40 coins, so a solo match that reached the rules
    // would show below.
    car->playerScore = 400;
    g.RunOutOfFuel(*car);
    g.runner.Seconds(4);
    // The home view must show first; unchanged records in a match still running would prove
    // nothing.
    ASSERT_TRUE(g.Active(g.Ui().homeView));
    EXPECT_EQ(data.myStats, statsBefore);
    EXPECT_EQ(data.myAchievements, progressBefore);
    EXPECT_EQ(data.myData.playerCoins, 0);
    EXPECT_EQ(test::ReadFile(dir + "/myStats.dat"), stats);
    EXPECT_EQ(test::ReadFile(dir + "/myAchievements.dat"), progress);
    EXPECT_EQ(test::ReadFile(dir + "/myData.dat"), profile);
}

}  // namespace
}  // namespace korvex
