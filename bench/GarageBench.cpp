// The garage's costs: building the whole game scene (the garage adds its 46 showroom cars to it)
// and a frame of the open garage while the camera glides and a car is unlocked.

#include <benchmark/benchmark.h>

#include "content/GameScene.h"
#include "core/scene/Scene.h"
#include "garage/CarMenuCameraController.h"
#include "garage/UnlockCars.h"
#include "platform/headless/HeadlessRunner.h"
#include "profile/DataManager.h"

namespace korvex {
namespace {

void BM_GameSceneBuild(benchmark::State& state) {
    for (auto _ : state) {
        Scene scene{SceneConfig{nullptr, 1}};
        BuildGameScene(scene);
        benchmark::DoNotOptimize(scene.Objects().size());
    }
}
BENCHMARK(BM_GameSceneBuild)->Unit(benchmark::kMillisecond);

void BM_GarageFrame(benchmark::State& state) {
    Scene scene{SceneConfig{nullptr, 1}};
    RunningSceneScope running{scene};
    HeadlessRunner runner{scene};
    BuildGameScene(scene);
    runner.Frames(1);
    if (SceneObject* end = scene.Find("button_endTutorial")) (void)runner.Click(*end);
    DataManager::Instance->myData.playerCoins = 1 << 30;
    CarMenuCameraController::Instance->OpenGarage();
    int frame = 0;
    for (auto _ : state) {
        // Every few seconds of game time: another car along the row, and now and then a purchase.
        if (frame % 60 == 0)
            CarMenuCameraController::Instance->OnClickPreviousNextButton(frame % 1200 < 600 ? 0
                                                                                            : 1);
        if (frame % 600 == 0) CarMenuCameraController::Instance->unlockCars->UnlockCar();
        runner.Frames(1);
        ++frame;
    }
    state.counters["objects"] = static_cast<double>(scene.Objects().size());
}
BENCHMARK(BM_GarageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvex
