// Managers belong to their scene: X::Instance reads the manager of the scene that is running.

#include <gtest/gtest.h>

#include "core/scene/Scene.h"

namespace korvex {
namespace {

// Publishes itself when created and retracts itself when destroyed. The two seen fields keep what
// Instance read inside the callbacks, so a test can check afterwards which scene was running then.
class Manager : public Behaviour {
public:
    static constexpr InstanceSlot<Manager> Instance{};
    int id = 0;
    Manager* seenInTick = nullptr;
    Manager* seenInEnable = nullptr;

    void OnCreate() override { PublishInstance(this); }
    void OnEnable() override { seenInEnable = Instance; }
    void OnDestroy() override { RetractInstance(this); }
    void Tick() override { seenInTick = Instance; }
};

// Sets the id inside the build, so it is in place by the time EndBuild returns.
Manager& AddManager(Scene& scene, int id) {
    scene.BeginBuild();
    Manager& m = scene.CreateObject("manager").AddComponent<Manager>();
    m.id = id;
    scene.EndBuild();
    return m;
}

TEST(InstanceTest, EachSceneReadsItsOwnManager) {
    Scene a, b;
    Manager& ma = AddManager(a, 1);
    Manager& mb = AddManager(b, 2);
    EXPECT_EQ(Manager::Instance.Get(), nullptr) << "no scene is running";
    a.RunFrame(1.0 / 60);
    b.RunFrame(1.0 / 60);
    EXPECT_EQ(ma.seenInTick, &ma);
    EXPECT_EQ(mb.seenInTick, &mb);
    {
        RunningSceneScope outer(a);
        EXPECT_EQ(Manager::Instance->id, 1);
        {
            // Scopes nest: the inner one makes b the running scene, and leaving it must bring back
            // a rather than no scene at all.
            RunningSceneScope inner(b);
            EXPECT_EQ(Manager::Instance->id, 2);
        }
        EXPECT_EQ(Manager::Instance->id, 1);
    }
    EXPECT_EQ(Manager::Instance.Get(), nullptr);
}

TEST(InstanceTest, ActivationFromOutsideAFrameRunsInTheObjectsScene) {
    Scene a, b;
    Manager& ma = AddManager(a, 1);
    AddManager(b, 2);
    ma.Object().SetActive(false);
    // With b running, a's object is switched on, so OnEnable reads a's manager only if the
    // activation changes the running scene itself.
    RunningSceneScope other(b);
    ma.Object().SetActive(true);
    EXPECT_EQ(ma.seenInEnable, &ma);
    EXPECT_EQ(Manager::Instance->id, 2) << "the scope is restored afterwards";
}

TEST(InstanceTest, ADestroyedManagerGivesUpOnlyItsOwnSlot) {
    Scene scene;
    Manager& first = AddManager(scene, 1);
    Manager& second = AddManager(scene, 2);
    RunningSceneScope running(scene);
    EXPECT_EQ(Manager::Instance.Get(), &second) << "a later manager takes the slot over";
    scene.Destroy(&first.Object());
    // Destroy is deferred, so a frame has to run before the slot is read. The first manager's
    // OnDestroy then retracts while the second holds the slot.
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(Manager::Instance.Get(), &second);
    scene.Destroy(&second.Object());
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(Manager::Instance.Get(), nullptr);
}

}  // namespace
}  // namespace korvex
