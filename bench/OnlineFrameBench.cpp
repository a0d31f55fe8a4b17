// Frame cost of an online match in the full game scene, without rendering: all 149 bots driven,
// 40 other players' cars (stand-ins on the player cars' layer, driving circles), the local car
// with its window of cells and their pickups, the blocks and the walls, and the trigger pass.

#include <benchmark/benchmark.h>

#include "support/BotMatch.h"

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
    state.counters["triggerShare"] = total > 0 ? p.seconds[3] / total : 0;
    state.counters["tickShare"] = total > 0 ? p.seconds[4] / total : 0;
    state.counters["triggerUs"] = p.frames > 0 ? p.seconds[3] / p.frames * 1e6 : 0;
    state.counters["colliders"] = static_cast<double>(scene.Triggers().ColliderCount());
    state.counters["contacts"] = static_cast<double>(scene.Triggers().ContactCount());
}
BENCHMARK(BM_OnlineMatchFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvex
