// Two headless games, each its own process paced to the wall clock, play one online match on a
// dedicated room server, driven by automation scripts.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/GameLaunch.h"

namespace korvex {
namespace {

using test::ChildProcess;

std::vector<std::string> LinesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

bool Contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

struct Place {
    float x = 0, y = 0, z = 0;
};

// "NAME x=1 y=2 z=3 ..." as written by `where`.
bool ParsePlace(const std::string& line, Place& p) {
    const auto at = line.find(" x=");
    return at != std::string::npos &&
           std::sscanf(line.c_str() + at, " x=%f y=%f z=%f", &p.x, &p.y, &p.z) == 3;
}

// The script of a player who names itself, goes online, circles on the spot and reports every
// quarter of a second where the other player's car is (its view ID on a fresh server), under
// which name, what has exploded, and the game's state.
std::string Script(const std::string& name, int otherCar, int quarters) {
    const std::string car = "playerController_" + std::to_string(otherCar);
    std::string s = "click button_endTutorial\ntype nameInputField " + name +
                    "\nclick btn_PlayOnline\nhold 0.8\n";
    for (int i = 0; i < quarters; ++i) {
        s += "seconds 0.25\nwhere " + car + "\nwhere " + car +
             "_txt_PlayerName\nwhere playerExplosion_0\nstate\n";
    }
    return s;
}

std::string WriteScript(const std::string& dir, const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name + ".kvx";
    std::ofstream(path) << text;
    return path;
}

// What one game saw of the other player's car.
struct Sighting {
    std::vector<Place> places;  // while it was there, in order
    std::string label;          // the last name over it
    bool goneAfterSeen = false;
};

Sighting Watch(const std::vector<std::string>& lines, int car) {
    const std::string name = "playerController_" + std::to_string(car);
    Sighting s;
    for (const std::string& line : lines) {
        Place p;
        if (StartsWith(line, name + " x=") && ParsePlace(line, p)) s.places.push_back(p);
        if (StartsWith(line, name + " none") && !s.places.empty()) s.goneAfterSeen = true;
        if (StartsWith(line, name + "_txt_PlayerName x=")) {
            const auto at = line.find(" text=\"");
            if (at != std::string::npos) s.label = line.substr(at + 7, line.size() - at - 8);
        }
    }
    return s;
}

bool Moved(const std::vector<Place>& places) {
    for (const Place& p : places) {
        if (std::hypot(p.x - places.front().x, p.z - places.front().z) > 1) return true;
    }
    return false;
}

TEST(TwoProcesses, TwoHeadlessGamesPlayOneMatchOnADedicatedServer) {
    ChildProcess server(
        {KORVEX_SERVER_BINARY, "--port", "0", "--bind", "127.0.0.1", "--log-level", "warn"});
    const std::string listening = server.ReadLine();
    const std::string prefix = "korvex-server: listening on ";
    ASSERT_TRUE(StartsWith(listening, prefix)) << listening;
    const std::string address =
        listening.substr(prefix.size(), listening.find('\n') - prefix.size());

    const std::string work = test::FreshDataDir("-work");
    const std::string dirA = test::FreshDataDir("-ann"), dirB = test::FreshDataDir("-bob");
    // On a fresh server the first player in the room has view IDs from 1000, the second 1016.
    constexpr int kAnnCar = 1000, kBobCar = 1016;
    const std::string outA = work + "/ann.out", outB = work + "/bob.out";
    auto game = [&](const std::string& dir, const char* seed, const std::string& script,
                    const std::string& out) {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{KORVEX_BINARY, "--headless", "--realtime", "--seed", seed,
                                     "--data-dir", dir, "--server", address, "--script", script},
            out);
    };

    // Ann is in the room first; Bob comes a few seconds later, so that Ann's fuel runs out
    // while Bob still drives (about 15 s after each one's start).
    auto ann = game(dirA, "5", WriteScript(work, "ann", Script("Ann", kBobCar, 64)), outA);
    const auto deadline = test::HangGuardDeadline();
    auto inRoom = [&](const std::string& path) {
        for (const std::string& line : LinesOf(path)) {
            if (Contains(line, "\"online\":{")) return true;
        }
        return false;
    };
    while (!inRoom(outA) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(inRoom(outA)) << "Ann never got into a room";
    std::this_thread::sleep_for(std::chrono::seconds(3));
    auto bob = game(dirB, "9", WriteScript(work, "bob", Script("Bob", kAnnCar, 56)), outB);

    EXPECT_EQ(ann->Wait(), 0);
    EXPECT_EQ(bob->Wait(), 0);
    const std::vector<std::string> linesA = LinesOf(outA), linesB = LinesOf(outB);

    // Each sees the other's car drive, under the other's name.
    const Sighting bobOnA = Watch(linesA, kBobCar), annOnB = Watch(linesB, kAnnCar);
    EXPECT_TRUE(Moved(bobOnA.places)) << bobOnA.places.size() << " sightings";
    EXPECT_TRUE(Moved(annOnB.places)) << annOnB.places.size() << " sightings";
    EXPECT_EQ(bobOnA.label, "Bob");
    EXPECT_EQ(annOnB.label, "Ann");
    // Both are ranked in both games.
    auto bothRanked = [](const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            if (Contains(line, "\"players\":2,")) return true;
        }
        return false;
    };
    EXPECT_TRUE(bothRanked(linesA));
    EXPECT_TRUE(bothRanked(linesB));

    // Ann's fuel ran out: her run was recorded and she went home...
    ASSERT_FALSE(linesA.empty());
    EXPECT_TRUE(Contains(linesA.back(), "\"online\":null,\"lastRun\":{\"score\":"))
        << linesA.back();
    // ...while Bob, still in the room, saw her car explode where it was and then go.
    EXPECT_TRUE(annOnB.goneAfterSeen);
    std::size_t explosion = linesB.size();
    Place fx;
    for (std::size_t i = 0; i < linesB.size() && explosion == linesB.size(); ++i) {
        if (StartsWith(linesB[i], "playerExplosion_0 x=") && ParsePlace(linesB[i], fx))
            explosion = i;
    }
    ASSERT_LT(explosion, linesB.size()) << "Bob saw no explosion";
    EXPECT_FLOAT_EQ(fx.y, 0.6f);
    ASSERT_FALSE(annOnB.places.empty());
    const Place last = annOnB.places.back();
    EXPECT_LT(std::hypot(fx.x - last.x, fx.z - last.z), 15) << "the explosion is Ann's car's";
    bool bobStillIn = false;
    for (std::size_t i = explosion; i < linesB.size() && !bobStillIn; ++i)
        bobStillIn = Contains(linesB[i], "\"online\":{");
    EXPECT_TRUE(bobStillIn) << "Bob was in the room, driving, when Ann's car exploded";

    EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
}  // namespace korvex
