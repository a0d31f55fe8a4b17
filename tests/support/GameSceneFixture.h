#pragma once

// The whole game scene, built as the game builds it, driven by the headless runner.

#include <string>

#include "content/GameScene.h"
#include "core/scene/Scene.h"
#include "driving/SinglePlayerController.h"
#include "match/GameManager.h"
#include "match/UIManager.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/posix/PosixFileStore.h"

namespace korvex::testing {

class GameSceneFixture {
public:
    Scene scene;
    RunningSceneScope running{scene};  // the fixture reads this scene's managers
    HeadlessRunner runner;

    explicit GameSceneFixture(std::uint64_t seed = 1, std::string dataDirectory = {})
        : scene(SceneConfig{std::make_shared<PosixFileStore>(std::move(dataDirectory)), seed}),
          runner(scene) {
        BuildGameScene(scene);
        runner.Frames(1);
        // A fresh data directory is a first launch: leave the tutorial for the home screen.
        if (SceneObject* end = scene.Find("button_endTutorial")) {
            EXPECT_TRUE(runner.Click(*end));
            runner.Frames(1);
        }
    }

    GameManager& Manager() { return *GameManager::Instance; }
    UIManager& Ui() { return *UIManager::Instance; }
    SceneObject& Named(const char* name) {
        if (SceneObject* o = scene.Find(name)) return *o;
        return *scene.FindIncludingInactive(name);
    }
    bool Active(const Handle<SceneObject>& h) const { return h && h->ActiveInHierarchy(); }

    // Presses the home screen's solo button like a finger and runs the car's first frame.
    SinglePlayerController* StartSolo() {
        if (!runner.Click(Named("btn_PlaySolo"))) return nullptr;
        runner.Frames(1);
        return Car();
    }
    SinglePlayerController* Car() { return scene.FindComponent<SinglePlayerController>(); }

    // Ends the run at the next fuel tick; returns the time of the frame the car died in.
    double RunOutOfFuel(SinglePlayerController& car) {
        car.totalFuel = 1;
        Handle<SinglePlayerController> alive(car);
        while (alive)
            runner.Frames(1);
        return scene.GetTime().time;
    }
};

}  // namespace korvex::testing
