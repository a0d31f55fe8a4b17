#pragma once

// A returning player's whole game, headless at 60 frames a second, for the front-end tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "achievements/AchievementTestData.h"
#include "content/GameScene.h"
#include "core/scene/Scene.h"
#include "frontend/HomeView.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/posix/PosixFileStore.h"
#include "profile/DataManager.h"

namespace korvex::test {

struct FrontEndGame {
    std::string dir;
    Scene scene;
    RunningSceneScope running{scene};
    HeadlessRunner runner{scene};

    explicit FrontEndGame(const Profile& profile = {},
                          std::shared_ptr<const Settings> settings = nullptr)
        : FrontEndGame(ReturningPlayer(profile), std::move(settings)) {}
    FrontEndGame(std::string dataDir, std::shared_ptr<const Settings> settings)
        : FrontEndGame(dataDir, std::make_shared<PosixFileStore>(dataDir), std::move(settings)) {}
    // On a store of the test's own over the data directory.
    FrontEndGame(std::string dataDir, std::shared_ptr<FileStore> store,
                 std::shared_ptr<const Settings> settings = nullptr)
        : dir(std::move(dataDir)), scene(SceneConfig{std::move(store), 1, std::move(settings)}) {
        BuildGameScene(scene);
        runner.Frames(1);
    }

    SceneObject& Named(const std::string& name) {
        SceneObject* o = scene.Find(name);
        if (o == nullptr) o = scene.FindIncludingInactive(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    bool Active(const std::string& name) {
        SceneObject* o = scene.FindIncludingInactive(name);
        return o != nullptr && o->ActiveInHierarchy();
    }
    HomeView& Home() { return *Named("homeView").GetComponent<HomeView>(); }
    DataManager& Data() { return *DataManager::Instance; }
    // A finger's press and release over a widget: the click happens in the second frame.
    void Press(const std::string& name) {
        SceneObject* o = scene.Find(name);
        ASSERT_NE(o, nullptr) << name << " is not active";
        const auto clicked = runner.Click(*o);
        ASSERT_TRUE(clicked) << name << ": " << clicked.error();
    }
    // The back key (Escape) for one frame.
    void Back() {
        runner.PressKey(Key::Back);
        runner.Frames(1);
    }
};

}  // namespace korvex::test
