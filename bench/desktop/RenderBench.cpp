// Frame cost of the desktop renderer on a full online match: 190 cars of 12 parts, 225 floor
// cells, 60 blocks, 150 pickups, shadows and name labels, plus the frame's game work.
//   xvfb-run -a -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 build/korvex_bench_desktop
// KORVEX_BENCH_PNG=file writes the last frame of the match as a picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "core/scene/Scene.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/PngWriter.h"
#include "content/GameScene.h"
#include "support/MatchScene.h"

namespace korvex {
namespace {

void BM_FullMatchFrame(benchmark::State& state) {
    Scene scene;
    test::MatchScene match = test::BuildMatchScene(scene, static_cast<int>(state.range(0)));
    DesktopOptions options;
    DesktopApp app(scene, options);
    if (auto opened = app.Open(); !opened) {
        state.SkipWithError(opened.error().c_str());
        return;
    }
    // No pacing: measure how long a frame takes, not how long the pacer waits.
    scene.GetTime().targetFrameRate = 100000;
    for (int i = 0; i < 5; ++i)
        app.Frame(false, 1.0 / 60.0);
    for (auto _ : state) {
        match.player->Xform().Translate({0, 0, 0.25f});
        match.camera->Xform().Translate({0, 0, 0.25f}, Space::World);
        app.Frame(false, 1.0 / 60.0);
    }
    DesktopApp::Stats s = app.GetStats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["renderers"] = match.renderers;
    if (const char* path = std::getenv("KORVEX_BENCH_PNG")) {
        if (auto img = app.Capture()) {
            if (auto written = PngWriter::WriteFile(*img, path); !written)
                state.SkipWithError(written.error().c_str());
        }
    }
}
BENCHMARK(BM_FullMatchFrame)->Arg(190)->Arg(40)->Unit(benchmark::kMillisecond)->MinTime(3);

// The game's own home screen: sky, logo, buttons and texts.
void BM_HomeScreenFrame(benchmark::State& state) {
    Scene scene;
    BuildGameScene(scene);
    DesktopApp app(scene, DesktopOptions{});
    if (auto opened = app.Open(); !opened) {
        state.SkipWithError(opened.error().c_str());
        return;
    }
    for (int i = 0; i < 5; ++i)
        app.Frame(false, 1.0 / 60.0);
    scene.GetTime().targetFrameRate = 100000;
    for (auto _ : state)
        app.Frame(false, 1.0 / 60.0);
    state.counters["drawCalls"] = app.GetStats().drawCalls;
}
BENCHMARK(BM_HomeScreenFrame)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace korvex
