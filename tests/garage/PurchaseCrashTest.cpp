// The game killed while it buys cars, at random moments and in the middle of its saves: whatever
// the moment, the files never hold coins paid for a car that is still locked, nor a car without
// its payment.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>

#include "garage/GarageFixture.h"
#include "support/KillLoop.h"

namespace korvex {
namespace {

using test::GarageProfile;
using test::KillFigures;
using test::KillLoop;
using test::ProfileOnDisk;

constexpr int kPurchasesPerRun = 6;
constexpr int kStartCoins = 1000000;

std::string PurchaseScript() {
    std::string script = "click btn_Garage\n";
    for (int i = 0; i < kPurchasesPerRun; ++i)
        script += "click btn_UnlockCar\nseconds 4.2\n";
    return script;
}

GarageProfile Rich() {
    GarageProfile start;
    start.data.playerCoins = kStartCoins;
    return start;
}

int Owned(const PlayerData& data) {
    return static_cast<int>(std::count(data.playerCars.begin(), data.playerCars.end(), true));
}

// Checks one kill's readable files against the files before it.
void CheckPurchases(const ProfileOnDisk& before, const ProfileOnDisk& after, bool traces,
                    KillFigures& figures) {
    int bought = 0;
    for (std::size_t i = 0; i < after.data.playerCars.size(); ++i) {
        EXPECT_FALSE(before.data.playerCars[i] && !after.data.playerCars[i])
            << "car " << i << " lost";
        if (!before.data.playerCars[i] && after.data.playerCars[i]) {
            ++bought;
            EXPECT_TRUE(i >= 1 && i <= 40) << "car " << i << " was never for sale";
        }
    }
    // Every car bought cost exactly its price, and nothing was paid for anything else.
    long price = 0;
    for (int b = 0; b < bought; ++b)
        price += 300 + 300 * (before.stats.carsUnlocked + b);
    const long paid = before.data.playerCoins - after.data.playerCoins;
    EXPECT_EQ(paid, price) << bought << " bought";
    figures.coinsLost += paid > price;
    // The count of cars unlocked goes with the cars.
    const int counted = after.stats.carsUnlocked - before.stats.carsUnlocked;
    EXPECT_EQ(counted, bought);
    figures.midSave += traces || counted != bought || paid != price;
}

TEST(PurchaseCrash, AKillAtAnyMomentNeverLeavesAPaidCarLocked) {
    const std::string dir = test::FreshDataDir();
    KillLoop loop(dir, PurchaseScript());
    Rich().WriteTo(dir);
    ASSERT_TRUE(loop.Calibrate());
    ASSERT_EQ(Owned(test::ReadProfile(dir).data), 1 + kPurchasesPerRun);

    // Kills fall anywhere from late in the launch to the end of the run.
    std::mt19937 rng(20240611);
    const double whole = std::chrono::duration<double>(loop.RunTime()).count();
    std::uniform_real_distribution<double> when(whole * 0.1, whole);
    Rich().WriteTo(dir);
    ProfileOnDisk before = test::ReadProfile(dir);
    KillFigures figures;
    const int kills = test::KillCount(50);
    while (figures.kills < kills) {
        if (!loop.RunAndKillAfter(std::chrono::duration_cast<KillLoop::Clock::duration>(
                std::chrono::duration<double>(when(rng)))))
            continue;
        ++figures.kills;
        const bool traces = loop.LeftSaveTraces();
        const ProfileOnDisk after = test::ReadProfile(dir);
        if (!after.Readable()) {
            ++figures.corrupt;
            ADD_FAILURE() << after.problem;
            break;
        }
        CheckPurchases(before, after, traces, figures);
        before = after;
        if (Owned(before.data) > 40 - kPurchasesPerRun) {
            Rich().WriteTo(dir);  // nearly sold out: start the stock again
            before = test::ReadProfile(dir);
        }
    }
    figures.Record("purchasesAnyMoment");
}

TEST(PurchaseCrash, AKillDuringAPurchasesSavesNeverLeavesAPaidCarLocked) {
    KillLoop loop(test::FreshDataDir(), PurchaseScript());
    Rich().WriteTo(loop.Dir());
    const ProfileOnDisk before = test::ReadProfile(loop.Dir());
    ASSERT_TRUE(loop.Calibrate());
    ASSERT_GE(loop.SaveFiles(), kPurchasesPerRun);

    std::mt19937 rng(20240612);
    const KillFigures figures = loop.KillRuns(
        test::KillCount(30), rng, [](const std::string& dir) { Rich().WriteTo(dir); },
        [&](const ProfileOnDisk& after, bool traces, KillFigures& f) {
            CheckPurchases(before, after, traces, f);
        });
    figures.Record("purchases");
}

}  // namespace
}  // namespace korvex
