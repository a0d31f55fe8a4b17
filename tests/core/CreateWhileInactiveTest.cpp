#include <gtest/gtest.h>

#include "core/scene/Scene.h"
#include "support/Recorder.h"

namespace korvex {
namespace {

using test::Recorder;
using Log = std::vector<std::string>;

class HiddenManager : public Behaviour {
public:
    static constexpr InstanceSlot<HiddenManager> Instance{};
    void OnCreate() override { PublishInstance(this); }
    void OnDestroy() override { RetractInstance(this); }
};

// A screen that starts switched off: its manager is reachable at once, it is enabled only when
// the screen is shown, and it is created exactly once.
TEST(CreateWhileInactive, ComponentsAreCreatedWithTheBuildAndEnabledWhenShown) {
    Log log;
    Scene scene;
    RunningSceneScope running(scene);
    scene.BeginBuild();
    SceneObject& screen = scene.CreateObject("screen");
    screen.createWhileInactive = true;
    screen.AddComponent<Recorder>(log, "screen");
    auto& manager = screen.AddComponent<HiddenManager>();
    SceneObject& child = scene.CreateObject("child", &screen);
    child.AddComponent<Recorder>(log, "child");
    SceneObject& plain = scene.CreateObject("plain");
    plain.AddComponent<Recorder>(log, "plain");
    plain.SetActive(false);
    screen.SetActive(false);
    scene.EndBuild();

    // The flag is the object's own: its children and other hidden objects wait as before.
    EXPECT_EQ(log, (Log{"screen:create"}));
    EXPECT_EQ(HiddenManager::Instance.Get(), &manager);

    log.clear();
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(log, Log{});
    screen.SetActive(true);
    EXPECT_EQ(log, (Log{"child:create", "screen:enable", "child:enable"}));

    log.clear();
    screen.AddComponent<Recorder>(log, "added");
    screen.SetActive(false);
    screen.AddComponent<Recorder>(log, "addedWhileHidden");
    EXPECT_EQ(log, (Log{"added:create", "added:enable", "screen:disable", "added:disable",
                        "child:disable", "addedWhileHidden:create"}));

    log.clear();
    scene.Destroy(&screen);
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(HiddenManager::Instance.Get(), nullptr);
    EXPECT_EQ(
        log, (Log{"screen:destroy", "added:destroy", "addedWhileHidden:destroy", "child:destroy"}));
}

}  // namespace
}  // namespace korvex
