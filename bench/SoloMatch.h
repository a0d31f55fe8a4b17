#pragma once

// A solo match in the full game scene for the benchmarks: every cell, block and pickup present,
// the car driven by the demo pilot with fuel to spare, a new match whenever it hits something.

#include <cstdio>
#include <cstdlib>

#include "app/korvex/Demo.h"
#include "content/GameScene.h"
#include "core/scene/Scene.h"
#include "driving/SinglePlayerController.h"
#include "match/UIManager.h"
#include "platform/headless/HeadlessRunner.h"

namespace korvex::bench {

class SoloMatch {
public:
    Scene scene{SceneConfig{nullptr, 1}};
    RunningSceneScope running{scene};
    HeadlessRunner runner{scene};
    DemoPilot pilot{scene};
    Handle<SinglePlayerController> car;
    int restarts = 0;

    SoloMatch() {
        BuildGameScene(scene);
        runner.Frames(2);
        // No saved profile: a first launch, which opens on the tutorial.
        if (SceneObject* end = scene.Find("button_endTutorial")) Click(*end);
        Start();
        runner.Seconds(3);  // past the spawn protection, so contacts count
    }

    // Steers for the next frame; a car that hit something is replaced by a new match.
    void Steer() {
        if (!car) {
            runner.Release();
            while (!UIManager::Instance->homeView->ActiveInHierarchy())
                runner.Frames(1);
            Start();
            ++restarts;
        }
        if (SinglePlayerController* c = car.Get()) pilot.Drive(runner, *c);
    }

private:
    // A button the bench cannot press means the scene is not what it measures.
    void Click(SceneObject& button) {
        if (auto clicked = runner.Click(button); !clicked) {
            std::fprintf(stderr, "SoloMatchBench: %s\n", clicked.error().c_str());
            std::abort();
        }
    }

    void Start() {
        Click(*scene.Find("btn_PlaySolo"));
        car = Handle<SinglePlayerController>(scene.FindComponent<SinglePlayerController>());
        car->maxFuel = 1e9f;
        car->totalFuel = 1e8f;
    }
};

}  // namespace korvex::bench
