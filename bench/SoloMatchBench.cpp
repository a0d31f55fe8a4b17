// Frame cost of a solo match in the full game scene: every cell, block and pickup present, the
// car driven by the demo pilot with fuel to spare, and the trigger pass inside that frame.

#include <benchmark/benchmark.h>

#include "SoloMatch.h"

namespace korvex {
namespace {

using bench::SoloMatch;

void BM_SoloMatchFrame(benchmark::State& state) {
    SoloMatch match;
    for (auto _ : state) {
        state.PauseTiming();
        match.Steer();
        state.ResumeTiming();
        match.runner.Frames(1);
    }
    state.counters["restarts"] = match.restarts;
    state.counters["colliders"] = static_cast<double>(match.scene.Triggers().ColliderCount());
}
BENCHMARK(BM_SoloMatchFrame)->Unit(benchmark::kMicrosecond);

// The pass run again and again after a frame: with nothing changed since, its fixed cost (the
// pass in a real frame is inside BM_SoloMatchFrame).
void BM_SoloMatchTriggerPass(benchmark::State& state) {
    SoloMatch match;
    for (int i = 0; i < 120; ++i) {
        match.Steer();
        match.runner.Frames(1);
    }
    for (auto _ : state)
        match.scene.Triggers().Pass();
    state.counters["contacts"] = static_cast<double>(match.scene.Triggers().ContactCount());
}
BENCHMARK(BM_SoloMatchTriggerPass)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvex
