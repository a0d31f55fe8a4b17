// The server's check of the cars' state stream against the game's own car: whatever an honest
// car does in a long match, the check lets it through.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "arena/Block.h"
#include "arena/GridManager.h"
#include "arena/Pickup.h"
#include "driving/CarRules.h"
#include "net/protocol/ItemCodec.h"
#include "net/protocol/Protocol.h"
#include "net/server/CarStateCheck.h"
#include "online/OnlineCars.h"
#include "support/GameSceneFixture.h"

namespace korvex {
namespace {

using testing::GameSceneFixture;
using testing::MakeOnlineCar;

TEST(CarStateBounds, TheServersCarRulesAreTheGames) {
    GameSceneFixture g;
    PlayerController& car = MakeOnlineCar(g.scene, 0, 1000, true, {300, 0.6f, 300});
    EXPECT_EQ(car.speed, net::CarStateCheck::kStartSpeed);
    EXPECT_EQ(CarRules::kOnlineCar.speedStepPeriod, net::CarStateCheck::kSpeedStepPeriodS);
    EXPECT_EQ(CarRules::SpeedUp(20) - 20, net::CarStateCheck::kSpeedUpStep);
    EXPECT_EQ(NetworkManager::Instance->onlineCars.size(), 46u);
    EXPECT_TRUE(net::CarStateCheck::IsCarTemplate("45"));
    EXPECT_FALSE(net::CarStateCheck::IsCarTemplate("46"));
}

// The nearest pickup of a tag to `from`, wherever it is (only the cells around the car are
// switched on, as in a match).
const Pickup* Nearest(GameManager& gm, const std::string& tag, const Vec3& from) {
    const Pickup* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    auto consider = [&](const Pickup& p) {
        if (p.Object().tag != tag || !p.Object().ActiveSelf()) return;
        const float d = Vec3::Distance(p.Xform().Position(), from);
        if (d < bestDistance) {
            bestDistance = d;
            best = &p;
        }
    };
    for (const auto& p : gm.resetFuelControllersPos)
        consider(*p);
    for (const auto& p : gm.resetSpeedControllersPos)
        consider(*p);
    return best;
}

// An owner's car steered by the bots' rule (turn toward the target while it lies more than a
// few degrees off the heading) toward the nearest speed-up, the fastest an honest car grows.
// The blocks are taken away and the fuel kept up, which only makes the run longer; every
// third frame the state the car streams goes through the server's check with the stay's time
// as the time in the room. A car that dies on a wall starts a new stay.
TEST(CarStateBounds, ACarChasingSpeedUpsForFiveMinutesNeverTripsTheCheck) {
    GameSceneFixture g;
    GameManager& gm = *GameManager::Instance;
    for (const auto& b : gm.blocks)
        b->Object().SetActive(false);
    g.runner.SetDeltaTime(1.0 / 60);
    const Vec3 spawn = gm.spawnPositions[GameManager::kBotSpawnPoints];

    constexpr double kLong = 300;
    int stays = 0;
    double fastest = 0;
    double seconds = 0;
    while (seconds < kLong) {
        PlayerController& car = MakeOnlineCar(g.scene, stays % 46, 1000 + 16 * stays, true, spawn);
        ++stays;
        Handle<PlayerController> alive(car);
        GridManager::Instance->Init(car.Object());
        g.runner.Frames(1);
        const double joined = seconds;
        net::CarStateCheck check(car.Xform().Position(), 0);
        for (int frame = 0; alive && !car.IsDead() && seconds < kLong; ++frame) {
            // Fuel bounds nothing the server checks; kept up, the car lives on to grow faster.
            car.totalFuel = std::max(car.totalFuel, 10.0f);
            const Vec3 at = car.Xform().Position();
            const Pickup* target = Nearest(gm, CarRules::kSpeedIncreaseTag, at);
            float steer = 0;
            if (target != nullptr) {
                const Vec3 to = target->Xform().Position() - at;
                const Vec3 ahead = car.Xform().Forward();
                const float cross = ahead.z * to.x - ahead.x * to.z;  // > 0: the target is right
                const float angle = Vec3::Angle(Vec3{ahead.x, 0, ahead.z}, Vec3{to.x, 0, to.z});
                if (angle > 5) steer = cross > 0 ? 1.0f : -1.0f;
            }
            if (steer > 0) {
                g.runner.HoldAt(0.75f);
            } else if (steer < 0) {
                g.runner.HoldAt(0.25f);
            } else {
                g.runner.Release();
            }
            g.runner.Frames(1);
            seconds += g.runner.DeltaTime();
            // A dead car streams no more: its game leaves the room.
            if (!alive || car.IsDead() || frame % 3 != 0) continue;
            StateStream out = StateStream::ForWriting();
            car.OnStreamState(out, MessageInfo{});
            std::vector<std::uint8_t> items;
            ASSERT_TRUE(
                net::EncodeItems(out.Items(), net::kMaxStateItems, net::kMaxStateBytes, items));
            const std::string refused = check.Check({items}, seconds - joined);
            ASSERT_EQ(refused, "")
                << "stay " << stays << ", " << seconds - joined << " s in, speed " << car.speed;
            fastest = std::max<double>(fastest, car.speed);
        }
        g.runner.Release();
        if (alive) g.scene.Destroy(&car.Object());
        g.runner.Frames(1);
    }
    // The car grew well past its start (to about 200 in five minutes, under half the bound):
    // the bounds were tried where they matter.
    EXPECT_GT(fastest, 120) << stays << " stays";
}

}  // namespace
}  // namespace korvex
