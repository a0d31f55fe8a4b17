// Frame cost of an online match in the full game scene, without rendering: all 149 bots driven,
// 40 other players' cars (stand-ins on the player cars' layer, driving circles), the local car
// with its window of cells and their pickups, the blocks and the walls, and the trigger pass.
// BM_OnlineRoomFrame plays the same match through a room server on loopback instead, with 39
// other players' games streaming their cars to the measured one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "content/MatchBuilders.h"
#include "support/BotMatch.h"
#include "support/OnlineWorld.h"

namespace korvex {
namespace {

class OnlineMatch {
public:
    testing::BotMatch match;

    OnlineMatch() {
        match.Start(149);
        match.AddPlayers(40);
        match.player->speed = 15;
        match.player->turnRate = 12;
        match.runner.Seconds(3);  // past the start, bots dying and respawning as they do
    }
};

void BM_OnlineMatchFrame(benchmark::State& state) {
    OnlineMatch online;
    Scene& scene = online.match.scene;
    scene.Profile().Reset();
    scene.Profile().enabled = true;
    for (auto _ : state)
        online.match.runner.Frames(1);
    const FrameProfile& p = scene.Profile();
    double total = 0;
    for (double s : p.seconds)
        total += s;
    // The trigger pass (step 3) and the ticks (step 4, the bots' driving) as shares of the frame.
    state.counters["triggerShare"] = total > 0 ? p[FrameStep::Triggers] / total : 0;
    state.counters["tickShare"] = total > 0 ? p[FrameStep::Ticks] / total : 0;
    state.counters["triggerUs"] = p.frames > 0 ? p[FrameStep::Triggers] / p.frames * 1e6 : 0;
    state.counters["colliders"] = static_cast<double>(scene.Triggers().ColliderCount());
    state.counters["contacts"] = static_cast<double>(scene.Triggers().ContactCount());
}
BENCHMARK(BM_OnlineMatchFrame)->Unit(benchmark::kMicrosecond);

// Another player's game, as little of it as streams a car: the online car templates alone, its
// own car circling on a full tank, registered with the room as the connection manager does.
class RemotePlayer {
public:
    Scene scene;
    net::RoomClient room;
    HeadlessRunner runner{scene};
    PlayerController* car = nullptr;

    explicit RemotePlayer(const net::RoomClientSettings& settings)
        : scene(SceneConfig{nullptr, 7}), room(scene, settings) {
        const auto looks =
            std::make_shared<const MatchBuilders::CarLooks>(std::vector<MaterialPtr>{});
        std::vector<Template> cars = MatchBuilders::BuildOnlineCars(
            looks, MatchBuilders::NumberedExplosionTemplate("playerExplosion"));
        for (std::size_t i = 0; i < cars.size(); ++i)
            room.RegisterTemplate(std::to_string(i), cars[i]);
        SceneObject& manager = scene.CreateObject("networkManager");
        view_ = &manager.AddComponent<NetworkView>();
        view_->sceneViewId = 1;
    }
    bool Connect(int index) {
        return static_cast<bool>(room.Connect("1.0", "remote" + std::to_string(index)));
    }
    // In the room: the car at `at`, registered with paint `paint`.
    bool MakeCar(int carIndex, const Vec3& at, int paint) {
        RunningSceneScope here(scene);
        Result<SceneObject*> made =
            room.Instantiate(std::to_string(carIndex), at, Quat::Identity());
        if (!made) return false;
        car = (*made)->GetComponent<PlayerController>();
        runner.HoldAt(carIndex % 2 == 0 ? 0.8f : 0.2f);
        return static_cast<bool>(
            view_->Send("RPC_AddGameData", MessageTarget::AllBuffered, car->view->ViewId(), paint));
    }
    void Frame() {
        if (car != nullptr) car->totalFuel = 400;
        runner.Frames(1);
    }

private:
    NetworkView* view_ = nullptr;
};

// The measured game in a room of 40 with 149 bots; the server and the 39 other games run on
// another thread at 60 frames a second, as they would on other machines. Run it pinned to two cores
// (taskset -c 2,3) for the figure of one core. Counters: the frame's median and 90th percentile,
// the share of the frame services (the room client's receiving and sending), and the bytes per
// second the measured game's client sends and receives.
void BM_OnlineRoomFrame(benchmark::State& state) {
    constexpr int kOthers = 39;
    // 0: back to back; 1: paced by sleeping; 2: paced by spinning (the core never idles).
    const int pacing = static_cast<int>(state.range(0));
    testing::OnlineWorld world;
    testing::OnlineGame& game = world.AddGame(3);
    if (!world.Join(game, "measured")) {
        state.SkipWithError("the measured game did not get into a room");
        return;
    }
    GameManager& gm = game.Manager();
    {
        // All 149 bots, whatever the match drew.
        RunningSceneScope here(game.scene);
        gm.StopBots();
        gm.allRankings.clear();
        gm.StartBots(GameManager::kMostBots);
        for (const auto& car : gm.list_playerControllers)
            gm.allRankings.emplace_back(car->Object());
    }
    std::vector<std::unique_ptr<RemotePlayer>> others;
    for (int i = 0; i < kOthers; ++i) {
        others.push_back(std::make_unique<RemotePlayer>(world.ClientSettings()));
        RemotePlayer& r = *others.back();
        auto step = [&] {
            world.Step();
            for (auto& o : others)
                o->Frame();
        };
        if (!r.Connect(i)) continue;
        for (int k = 0; k < 2000 && r.room.State() != RoomServiceState::ConnectedToMaster; ++k)
            step();
        if (!r.room.JoinRandomRoom()) continue;
        for (int k = 0; k < 2000 && !r.room.InRoom(); ++k)
            step();
        r.MakeCar(i % 46, gm.spawnPositions[151 + static_cast<std::size_t>(i % 49)], i % 45);
    }
    auto stepOthers = [&] {
        world.server.Service();
        for (auto& o : others)
            o->Frame();
        world.server.Service();
    };
    PlayerController& local = *game.LocalCar();
    game.runner.HoldAt(0.8f);
    auto frame = [&] {
        // The local car stays in the match: a full tank and no contacts of its own.
        local.totalFuel = 400;
        local.playerCollider->SetEnabled(false);
        game.runner.Frames(1);
    };
    for (int k = 0; k < 300 && gm.list_playerControllers.size() < kOthers + 1; ++k) {
        stepOthers();
        frame();
    }
    if (gm.list_playerControllers.size() != kOthers + 1) {
        state.SkipWithError("not every player got registered");
        return;
    }

    // From here the server and the other players' games run on a thread of their own, as they
    // would on other machines: the measured game's frames share neither time nor caches.
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> stop{false};
    std::thread elsewhere([&] {
        auto next = Clock::now();
        while (!stop) {
            stepOthers();
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    });
    std::vector<double> frameUs;
    Scene& scene = game.scene;
    scene.Profile().Reset();
    scene.Profile().enabled = true;
    const auto& connection = game.room.Connection();
    const std::uint32_t sent0 = connection.BytesSent(), received0 = connection.BytesReceived();
    const auto start = Clock::now();
    auto next = start;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        frame();
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        frameUs.push_back(us);
        state.SetIterationTime(us / 1e6);
        next += std::chrono::microseconds(16667);
        if (pacing == 1) std::this_thread::sleep_until(next);
        while (pacing == 2 && Clock::now() < next) {
        }
    }
    stop = true;
    elsewhere.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(frameUs.begin(), frameUs.end());
    const FrameProfile& p = scene.Profile();
    double total = 0;
    for (double s : p.seconds)
        total += s;
    state.counters["medianUs"] = frameUs[frameUs.size() / 2];
    state.counters["p90Us"] = frameUs[frameUs.size() * 9 / 10];
    state.counters["netShare"] = total > 0 ? p[FrameStep::Between] / total : 0;
    state.counters["netUs"] = p.frames > 0 ? p[FrameStep::Between] / p.frames * 1e6 : 0;
    state.counters["triggerUs"] = p.frames > 0 ? p[FrameStep::Triggers] / p.frames * 1e6 : 0;
    state.counters["sentBps"] = (connection.BytesSent() - sent0) / seconds;
    state.counters["receivedBps"] = (connection.BytesReceived() - received0) / seconds;
    state.counters["cars"] = static_cast<double>(gm.list_playerControllers.size());
    state.counters["bots"] = gm.numOfBotsInGame;
}
// paced:1 at 60 frames a second, sleeping between frames (caches cold, the states of a real
// frame to take in; on a virtual machine the core is also given away while it sleeps); paced:2
// at 60 frames a second, spinning between frames, which keeps the core; paced:0 back to back, as
// BM_OnlineMatchFrame measures.
BENCHMARK(BM_OnlineRoomFrame)
    ->ArgName("paced")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(600);

}  // namespace
}  // namespace korvex
