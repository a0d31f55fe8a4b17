// The game killed at random moments while it buys cars: whatever the moment, the files never
// hold coins paid for a car that is still locked, nor a car without its payment.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "garage/GarageFixture.h"

namespace korvex {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKills = 50;
constexpr int kPurchasesPerRun = 6;
constexpr int kStartCoins = 1000000;

// The game running a script headless, its output thrown away.
pid_t StartGame(const std::string& dataDir, const std::string& script) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(KORVEX_BINARY, KORVEX_BINARY, "--headless", "--data-dir", dataDir.c_str(), "--script",
              script.c_str(), "--dt", "0.0333333", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

int WaitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// What `korvex profile show` reports, or its failure.
struct Shown {
    int exitCode = -1;
    std::string text;
};
Shown ProfileShow(const std::string& dataDir) {
    const std::string command =
        std::string(KORVEX_BINARY) + " profile show --data-dir '" + dataDir + "' 2>&1";
    Shown shown;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return shown;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        shown.text.append(buf, n);
    const int status = pclose(p);
    shown.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return shown;
}

long NumberAfter(const std::string& text, const std::string& key) {
    const auto at = text.find("\"" + key + "\":");
    if (at == std::string::npos) return -1;
    return std::stol(text.substr(at + key.size() + 3));
}

std::vector<bool> CarsIn(const std::string& text) {
    std::vector<bool> cars;
    auto at = text.find("\"playerCars\":[");
    if (at == std::string::npos) return cars;
    at += 14;
    while (at < text.size() && text[at] != ']') {
        if (text.compare(at, 4, "true") == 0) cars.push_back(true);
        if (text.compare(at, 5, "false") == 0) cars.push_back(false);
        at = text.find_first_of(",]", at);
        if (at != std::string::npos && text[at] == ',') ++at;
    }
    return cars;
}

struct State {
    long coins = 0;
    long carsUnlocked = 0;
    std::vector<bool> cars;
    int Owned() const {
        int n = 0;
        for (bool c : cars)
            n += c;
        return n;
    }
};

State Read(const std::string& dataDir) {
    const Shown shown = ProfileShow(dataDir);
    EXPECT_EQ(shown.exitCode, 0) << shown.text;
    return {NumberAfter(shown.text, "playerCoins"), NumberAfter(shown.text, "carsUnlocked"),
            CarsIn(shown.text)};
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

TEST(PurchaseCrash, AKillAtAnyMomentNeverLeavesAPaidCarLocked) {
    const std::string dir = test::FreshDataDir();
    const std::string scratch = dir + "-out";
    std::filesystem::create_directories(scratch);
    const std::string script = scratch + "/buy.kvx";
    const std::string launchOnly = scratch + "/launch.kvx";
    std::ofstream(launchOnly) << "frames 1\n";
    {
        std::ofstream out(script);
        out << "click btn_Garage\n";
        for (int i = 0; i < kPurchasesPerRun; ++i)
            out << "click btn_UnlockCar\nseconds 4.2\n";
    }
    test::GarageProfile start;
    start.data.playerCoins = kStartCoins;

    // How long a launch takes to reach the garage, and the whole run: kills fall in between.
    const std::string calibration = scratch + "/calibration";
    std::filesystem::create_directories(calibration);
    start.WriteTo(calibration);
    auto t0 = Clock::now();
    ASSERT_EQ(WaitFor(StartGame(calibration, launchOnly)), 0);
    const double launch = Seconds(Clock::now() - t0);
    t0 = Clock::now();
    ASSERT_EQ(WaitFor(StartGame(calibration, script)), 0);
    const double whole = Seconds(Clock::now() - t0);
    ASSERT_EQ(Read(calibration).Owned(), 1 + kPurchasesPerRun);

    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> when(launch * 0.8, whole);
    start.WriteTo(dir);
    State before = Read(dir);
    int purchases = 0;
    int midEffect = 0;  // kills that found a purchase made in that run
    for (int k = 0; k < kKills; ++k) {
        const pid_t pid = StartGame(dir, script);
        std::this_thread::sleep_for(std::chrono::duration<double>(when(rng)));
        kill(pid, SIGKILL);
        WaitFor(pid);

        const State after = Read(dir);
        ASSERT_EQ(after.cars.size(), 46u) << "kill " << k;
        int bought = 0;
        for (std::size_t i = 0; i < after.cars.size(); ++i) {
            ASSERT_FALSE(before.cars[i] && !after.cars[i]) << "car " << i << " lost, kill " << k;
            if (!before.cars[i] && after.cars[i]) {
                ++bought;
                EXPECT_TRUE(i >= 1 && i <= 40) << "car " << i << " was never for sale";
            }
        }
        // Every car bought cost exactly its price, and nothing was paid for anything else.
        long paid = 0;
        for (int b = 0; b < bought; ++b)
            paid += 300 + 300 * (before.carsUnlocked + b);
        ASSERT_EQ(before.coins - after.coins, paid) << "kill " << k << ", " << bought << " bought";
        // The statistics are written just after the profile: at most one purchase behind.
        EXPECT_GE(after.carsUnlocked, before.carsUnlocked + std::max(bought - 1, 0));
        EXPECT_LE(after.carsUnlocked, before.carsUnlocked + bought);
        purchases += bought;
        midEffect += bought > 0;

        before = after;
        if (before.Owned() > 40 - kPurchasesPerRun) {
            start.WriteTo(dir);  // nearly sold out: start the stock again
            before = Read(dir);
        }
    }
    RecordProperty("launchSeconds", std::to_string(launch));
    RecordProperty("runSeconds", std::to_string(whole));
    RecordProperty("purchases", purchases);
    RecordProperty("killsAfterAPurchase", midEffect);
    EXPECT_GT(purchases, 0);
}

}  // namespace
}  // namespace korvex
