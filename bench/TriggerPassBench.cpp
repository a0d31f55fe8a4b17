#include <benchmark/benchmark.h>

#include <cmath>

#include "core/physics/BoxCollider.h"
#include "core/scene/Scene.h"

namespace korvex {
namespace {

// 400 moving trigger boxes (cars, pickups) and 600 static solid ones (blocks, props) spread over
// an arena of 1125 x 1125 units; the moving ones drive in circles so pairs begin and end.
void BM_TriggerPass(benchmark::State& state) {
    Scene scene;
    Random rng(3);
    std::vector<SceneObject*> moving;
    for (int i = 0; i < 600; ++i) {
        SceneObject& o = scene.CreateObject("static");
        o.Xform().SetPosition({rng.Range(0.0f, 1125.0f), 0, rng.Range(0.0f, 1125.0f)});
        o.Xform().SetEulerAngles({0, rng.Range(0.0f, 360.0f), 0});
        o.AddComponent<BoxCollider>(Vec3{}, Vec3{rng.Range(5.0f, 9.0f), 6, rng.Range(5.0f, 9.0f)},
                                    false);
    }
    for (int i = 0; i < 400; ++i) {
        SceneObject& o = scene.CreateObject("moving");
        o.Xform().SetPosition({rng.Range(0.0f, 1125.0f), 0.6f, rng.Range(0.0f, 1125.0f)});
        o.AddComponent<BoxCollider>(Vec3{}, Vec3{2, 1.5f, 4}, true);
        moving.push_back(&o);
    }
    for (auto _ : state) {
        state.PauseTiming();  // only the pass is measured, not the driving
        for (std::size_t i = 0; i < moving.size(); ++i) {
            Transform& x = moving[i]->Xform();
            x.Rotate({0, 150.0f / 60, 0});
            x.Translate({0, 0, 20.0f / 60});
        }
        state.ResumeTiming();
        scene.Triggers().Pass();
        benchmark::DoNotOptimize(scene.Triggers().ContactCount());
    }
    state.counters["contacts"] = static_cast<double>(scene.Triggers().ContactCount());
}
BENCHMARK(BM_TriggerPass)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvex
