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
#include "profile/DataManager.h"
#include "support/GameAccess.h"

namespace korvex::testing {

class GameSceneFixture : public GameAccess<GameSceneFixture> {
public:
    Scene scene;
    // Calls from the test run in this scene (with two fixtures, the later one's until it goes).
    RunningSceneScope running{scene};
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
