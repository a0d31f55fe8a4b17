// Frame cost of the desktop renderer: the game's home screen, a solo match and an online match
// with 100 bots in the game's own scene, and a stand-in arena of 190 cars of 12 parts, 225 floor
// cells, 60 blocks, 150 pickups, shadows and name labels, each with the frame's game work.
//   bench/desktop/run.sh [BUILD_DIR] [benchmark options]
// `fps` is frames per second of real time (the software renderer's threads included), `gameMs`
// the game's own CPU per frame (every step but the render), `renderMs` the render step's CPU
// (building and sending the draw calls). KORVEX_BENCH_PNG=file writes the stand-in arena's last
// frame as a picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "core/scene/Scene.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/PngWriter.h"
#include "SoloMatch.h"
#include "content/GameScene.h"
#include "support/BotMatch.h"
#include "support/MatchScene.h"

namespace korvex {
namespace {

constexpr int kRenderStep = 7;

// A window on the scene, unpaced (measuring how long a frame takes, not how long the pacer
// waits), with the frame profile on.
class BenchWindow {
public:
    BenchWindow(Scene& scene, benchmark::State& state) : scene_(scene), state_(state) {
        app_ = std::make_unique<DesktopApp>(scene, DesktopOptions{});
        if (auto opened = app_->Open(); !opened) {
            state.SkipWithError(opened.error().c_str());
            app_.reset();
        }
    }
    DesktopApp* App() { return app_.get(); }
    void StartMeasuring() {
        scene_.GetTime().targetFrameRate = 100000;
        scene_.Profile().Reset();
        scene_.Profile().enabled = true;
    }
    ~BenchWindow() {
        if (!app_) return;
        const FrameProfile& p = scene_.Profile();
        double game = 0;
        for (int i = 0; i < static_cast<int>(p.seconds.size()); ++i) {
            if (i != kRenderStep) game += p.seconds[i];
        }
        const double frames = std::max<double>(static_cast<double>(p.frames), 1);
        state_.counters["fps"] =
            benchmark::Counter(static_cast<double>(state_.iterations()), benchmark::Counter::kIsRate);
        state_.counters["gameMs"] = game / frames * 1e3;
        state_.counters["renderMs"] = p.seconds[kRenderStep] / frames * 1e3;
        state_.counters["drawCalls"] = app_->GetStats().drawCalls;
    }
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

private:
    Scene& scene_;
    benchmark::State& state_;
    std::unique_ptr<DesktopApp> app_;
};

// A solo match in the game's scene, the car steered by the demo pilot.
void BM_SoloMatchWindow(benchmark::State& state) {
    bench::SoloMatch match;
    BenchWindow window(match.scene, state);
    DesktopApp* app = window.App();
    if (app == nullptr) return;
    match.runner.SetFrameFunction([app](Scene&, double dt) { app->Frame(false, dt); });
    match.runner.Frames(5);
    window.StartMeasuring();
    for (auto _ : state) {
        match.Steer();
        match.runner.Frames(1);
    }
}
BENCHMARK(BM_SoloMatchWindow)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

// An online match's arena in the game's scene: 100 bots driving, the local car circling.
void BM_OnlineMatchWindow(benchmark::State& state) {
    testing::BotMatch match;
    match.Start(100);
    match.player->speed = 15;
    match.player->turnRate = 12;
    BenchWindow window(match.scene, state);
    DesktopApp* app = window.App();
    if (app == nullptr) return;
    match.runner.SetFrameFunction([app](Scene&, double dt) { app->Frame(false, dt); });
    match.runner.Seconds(2);
    window.StartMeasuring();
    for (auto _ : state)
        match.runner.Frames(1);
}
BENCHMARK(BM_OnlineMatchWindow)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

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
    BenchWindow window(scene, state);
    DesktopApp* app = window.App();
    if (app == nullptr) return;
    for (int i = 0; i < 5; ++i)
        app->Frame(false, 1.0 / 60.0);
    window.StartMeasuring();
    for (auto _ : state)
        app->Frame(false, 1.0 / 60.0);
}
BENCHMARK(BM_HomeScreenFrame)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

}  // namespace
}  // namespace korvex
