// The game killed while it saves an achievement collection or a special car taken from the
// achievements screen: the next launch never has fewer coins (owned and waiting) than before,
// nor a car counted that it does not have.

#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "garage/GarageFixture.h"
#include "support/KillLoop.h"

namespace korvex {
namespace {

using test::GarageProfile;
using test::KillFigures;
using test::KillLoop;
using test::ProfileOnDisk;

// Starting from 0L makes the sum a long; a plain 0 would add up in int.
long Waiting(const AchievementsData& progress) {
    return std::accumulate(progress.collectRewardCoins.begin(), progress.collectRewardCoins.end(),
                           0L);
}

TEST(CollectionCrash, AKillDuringACollectionsSavesNeverLosesItsCoins) {
    GarageProfile start;
    start.data.playerCoins = 250;
    const int rows[] = {0, 1, 2};
    const int rewards[] = {150, 50, 1200};
    for (int i = 0; i < 3; ++i) {
        start.progress.achievementsCurrentLevel[static_cast<std::size_t>(rows[i])] = 1;
        start.progress.collectRewardCoins[static_cast<std::size_t>(rows[i])] = rewards[i];
    }
    // 250 owned and 150 + 50 + 1200 waiting make 1650, which collecting only moves from one side
    // to the other.
    const long total = start.data.playerCoins + Waiting(start.progress);
    std::string script = "click btn_Achievements\n";
    for (int row : rows)
        script += "click collectButtons_" + std::to_string(row) + "\nseconds 1.7\n";

    KillLoop loop(test::FreshDataDir(), script);
    start.WriteTo(loop.Dir());
    ASSERT_TRUE(loop.Calibrate());
    // The profile read after calibration has to show 1650 owned and 0 waiting. Otherwise the
    // script would not be collecting, and the kills would test nothing.
    const ProfileOnDisk collected = test::ReadProfile(loop.Dir());
    ASSERT_TRUE(collected.Readable()) << collected.problem;
    ASSERT_EQ(collected.data.playerCoins, total);
    ASSERT_EQ(Waiting(collected.progress), 0);

    // A fixed seed gives the same random sequence in each execution of the test.
    std::mt19937 rng(20240622);
    const KillFigures figures = loop.KillRuns(
        test::KillCount(40), rng, [&](const std::string& dir) { start.WriteTo(dir); },
        [&](const ProfileOnDisk& after, bool traces, KillFigures& f) {
            for (std::size_t r = 0; r < after.progress.collectRewardCoins.size(); ++r) {
                // A reward is either still waiting in full or gone; a part of it would mean a
                // half-done collection.
                const int now = after.progress.collectRewardCoins[r];
                EXPECT_TRUE(now == 0 || now == start.progress.collectRewardCoins[r]) << "row " << r;
            }
            // With only row 0 collected, 400 owned and 1250 waiting still make 1650. Coins saved
            // without the progress would give 400 + 1400 = 1800, paid twice; the progress without
            // the coins 250 + 1250 = 1500, lost.
            const long now = after.data.playerCoins + Waiting(after.progress);
            // The condition is a bool, so a run adds at most 1 even when both signs are present.
            f.midSave += traces || now != total;
            f.coinsLost += now < total;
            f.paidTwice += now > total;
            EXPECT_EQ(now, total) << after.data.playerCoins << " owned, " << Waiting(after.progress)
                                  << " waiting";
        });
    figures.Record("collections");
}

TEST(CollectionCrash, AKillWhileASpecialCarIsTakenNeverCountsACarNotOwned) {
    GarageProfile start;
    start.data.playerCoins = 700;
    start.progress.specialAchievements = {true, true, true, true, true};
    start.stats.carsUnlocked = 3;
    KillLoop loop(test::FreshDataDir(),
                  "click btn_Achievements\nscroll achievementsList 30\nclick collectButtons_16\n"
                  "seconds 1\n");
    start.WriteTo(loop.Dir());
    ASSERT_TRUE(loop.Calibrate());
    const ProfileOnDisk taken = test::ReadProfile(loop.Dir());
    ASSERT_TRUE(taken.Readable()) << taken.problem;
    // The script must leave car 41 owned and the count raised from 3 to 4, or the comparison after
    // a kill has nothing to catch.
    ASSERT_TRUE(taken.data.playerCars[41]);
    ASSERT_EQ(taken.stats.carsUnlocked, 4);

    std::mt19937 rng(20240623);
    const KillFigures figures = loop.KillRuns(
        test::KillCount(20), rng, [&](const std::string& dir) { start.WriteTo(dir); },
        [&](const ProfileOnDisk& after, bool traces, KillFigures& f) {
            const bool car = after.data.playerCars[41];
            const int counted = after.stats.carsUnlocked - start.stats.carsUnlocked;
            // Taking the car costs nothing, so the 700 coins stay whether or not its save got
            // through.
            EXPECT_EQ(after.data.playerCoins, start.data.playerCoins);
            EXPECT_EQ(counted, car ? 1 : 0) << "the car and its count go together";
            if (car) {
                // Taking the car also selects it, so a profile that owns it must carry the
                // selection as well.
                EXPECT_EQ(after.data.defaultCar, 41);
                EXPECT_EQ(after.data.carCategoryNumber, 3);
                EXPECT_EQ(after.data.carSelectNumber, 0);
            }
            f.midSave += traces || counted != (car ? 1 : 0);
        });
    figures.Record("specialCars");
}

}  // namespace
}  // namespace korvex
