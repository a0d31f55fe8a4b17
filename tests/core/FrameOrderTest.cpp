#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "core/scene/Scene.h"
#include "support/Recorder.h"

namespace korvex {
namespace {

using test::Recorder;
using Log = std::vector<std::string>;

// Filters the log to the entries of one frame window.
Log Take(Log& log) {
    Log out = log;
    log.clear();
    return out;
}

class RoutineProbe : public Behaviour {
public:
    explicit RoutineProbe(Log& log) : log_(&log) {}
    void OnFirstFrame() override { StartRoutine(Run()); }
    Routine Run() {
        log_->push_back("routine:start");
        co_await NextFrame();
        log_->push_back("routine:next");
        co_await EndOfFrame();
        log_->push_back("routine:eof");
    }

private:
    Log* log_;
};

TEST(FrameOrder, StepsRunInTheDocumentedOrder) {
    Log log;  // outlives the scene, whose teardown still logs
    Scene scene;
    scene.BeginBuild();
    SceneObject& a = test::BoxAt(scene, "a", {0, 0, 0});
    a.AddComponent<Recorder>(log, "a");
    SceneObject& b = test::BoxAt(scene, "b", {0.5f, 0, 0});
    b.AddComponent<Recorder>(log, "b");
    a.AddComponent<RoutineProbe>(log);
    scene.EndBuild();
    EXPECT_EQ(Take(log), (Log{"a:create", "b:create", "a:enable", "b:enable"}));

    Scene::FrameHooks hooks{[&] { log.push_back("render"); }};
    scene.RunFrame(1.0 / 60, &hooks);
    EXPECT_EQ(Take(log), (Log{"a:first", "b:first", "routine:start", "a:contact b", "b:contact a",
                              "a:tick", "b:tick", "a:late", "b:late", "render"}));
    scene.Destroy(&b);
    scene.RunFrame(1.0 / 60, &hooks);
    // A destroyed object stops ticking at once and its contacts end in the next trigger pass.
    EXPECT_EQ(Take(log), (Log{"a:end b", "a:tick", "routine:next", "a:late", "render",
                              "routine:eof", "b:disable", "b:destroy"}));
    scene.RunFrame(1.0 / 60, &hooks);
    EXPECT_EQ(Take(log), (Log{"a:tick", "a:late", "render"}));
}

// Creates a recorder object during its own tick.
class Spawner : public Behaviour {
public:
    explicit Spawner(Log& log) : log_(&log) {}
    void Tick() override {
        if (spawned_) return;
        spawned_ = true;
        log_->push_back("spawn");
        SceneObject& o = GetScene().CreateObject("late");
        o.AddComponent<Recorder>(*log_, "late");
    }

private:
    Log* log_;
    bool spawned_ = false;
};

TEST(FrameOrder, ObjectsCreatedDuringATickStartNextFrameBeforeTheirFirstTick) {
    Log log;  // outlives the scene, whose teardown still logs
    Scene scene;
    scene.CreateObject("spawner").AddComponent<Spawner>(log);
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(Take(log), (Log{"spawn", "late:create", "late:enable"}));
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(Take(log), (Log{"late:first", "late:tick", "late:late"}));
}

// Switches its target on at the start of each contact, as a car plays a pooled effect.
class Switcher : public Behaviour {
public:
    explicit Switcher(SceneObject& target) : target_(target) {}
    void OnTriggerContact(BoxCollider&) override {
        if (SceneObject* t = target_.Get()) t->SetActive(true);
    }

private:
    Handle<SceneObject> target_;
};

// Something a contact switches on ticks in the frame it is switched on, whether it is its first
// time on (its first frame runs right after the trigger pass) or a later one.
TEST(FrameOrder, WhatAContactSwitchesOnTicksInThatFrameTheFirstTimeAsLater) {
    Log log;  // outlives the scene, whose teardown still logs
    Scene scene;
    SceneObject& effect = scene.CreateObject("effect");
    effect.SetActive(false);
    effect.AddComponent<Recorder>(log, "fx");
    test::BoxAt(scene, "car", {0, 0, 0}).AddComponent<Switcher>(effect);
    SceneObject& pickup = test::BoxAt(scene, "pickup", {5, 0, 0});
    scene.RunFrame(1.0 / 60);
    ASSERT_TRUE(Take(log).empty());

    pickup.Xform().SetPosition({0.5f, 0, 0});
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(Take(log), (Log{"fx:create", "fx:enable", "fx:first", "fx:tick", "fx:late"}));

    effect.SetActive(false);
    pickup.Xform().SetPosition({5, 0, 0});
    scene.RunFrame(1.0 / 60);
    Take(log);
    pickup.Xform().SetPosition({0.5f, 0, 0});
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(Take(log), (Log{"fx:enable", "fx:tick", "fx:late"}));
}

TEST(FrameOrder, InstantiateRunsCreateAtOnceAndFirstFrameNextFrame) {
    Log log;  // outlives the scene, whose teardown still logs
    Scene scene;
    Template t{"thing", [&](SceneObject& root) {
                   root.AddComponent<Recorder>(log, "root");
                   SceneObject& child = root.GetScene().CreateObject("child", &root);
                   child.AddComponent<Recorder>(log, "child");
               }};
    SceneObject& made = scene.Instantiate(t, {5, 0, 0}, Quat::Euler(0, 90, 0));
    EXPECT_EQ(made.name, "thing");
    EXPECT_EQ(made.Xform().Position(), (Vec3{5, 0, 0}));
    EXPECT_EQ(Take(log), (Log{"root:create", "child:create", "root:enable", "child:enable"}));
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(Take(log), (Log{"root:first", "child:first", "root:tick", "child:tick", "root:late",
                              "child:late"}));
}

// Logs each service; the first one removes the second while it runs, once asked to.
class LoggingService : public FrameService {
public:
    LoggingService(Log& log, std::string label) : log_(&log), label_(std::move(label)) {}
    void ServiceFrame() override {
        log_->push_back(label_);
        if (removeOnService != nullptr) scene->RemoveFrameService(*removeOnService);
    }
    Scene* scene = nullptr;
    FrameService* removeOnService = nullptr;

private:
    Log* log_;
    std::string label_;
};

TEST(FrameOrder, FrameServicesRunAfterPostedEventsBeforeTheFrameInTheOrderAdded) {
    Log log;
    Scene scene;
    scene.CreateObject("r").AddComponent<Recorder>(log, "r");
    LoggingService first(log, "service1");
    LoggingService second(log, "service2");
    scene.AddFrameService(first);
    scene.AddFrameService(second);
    scene.AddFrameService(first);  // a second add changes nothing
    scene.Post([&] { log.push_back("posted"); });
    Take(log);

    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(Take(log), (Log{"posted", "service1", "service2", "r:first", "r:tick", "r:late"}));
    EXPECT_EQ(scene.FindService<LoggingService>(), &first);

    // Removed during the pass: the removed service is not run in the same pass.
    first.scene = &scene;
    first.removeOnService = &second;
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(Take(log), (Log{"service1", "r:tick", "r:late"}));
    scene.RemoveFrameService(first);
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(Take(log), (Log{"r:tick", "r:late"}));
    EXPECT_EQ(scene.FindService<LoggingService>(), nullptr);
}

TEST(Lifecycle, InactiveObjectsAreCreatedOnFirstActivationAndTicksFollowActivity) {
    Log log;  // outlives the scene, whose teardown still logs
    Scene scene;
    SceneObject& parent = scene.CreateObject("parent");
    parent.SetActive(false);
    SceneObject& child = scene.CreateObject("child", &parent);
    auto& rec = child.AddComponent<Recorder>(log, "c");
    scene.RunFrame(1.0 / 60);
    EXPECT_TRUE(Take(log).empty());
    EXPECT_EQ(scene.Find("child"), nullptr);
    EXPECT_EQ(scene.FindIncludingInactive("child"), &child);

    parent.SetActive(true);
    EXPECT_EQ(Take(log), (Log{"c:create", "c:enable"}));
    EXPECT_EQ(scene.Find("child"), &child);
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(Take(log), (Log{"c:first", "c:tick", "c:late"}));

    rec.SetEnabled(false);
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(Take(log), (Log{"c:disable"}));
    rec.SetEnabled(true);
    parent.SetActive(false);
    scene.RunFrame(1.0 / 60);
    // Re-enabling does not run the first frame again.
    EXPECT_EQ(Take(log), (Log{"c:enable", "c:disable"}));
}

class SelfDestroyer : public Behaviour {
public:
    explicit SelfDestroyer(Log& log) : log_(&log) {}
    void OnTriggerContact(BoxCollider& other) override {
        log_->push_back("hit " + other.Object().name);
        GetScene().Destroy(&Object());
    }
    void OnDestroy() override { log_->push_back("gone"); }

private:
    Log* log_;
};

TEST(Lifecycle, HandlesReadEmptyAfterDestructionAtTheEndOfTheFrame) {
    Log log;  // outlives the scene, whose teardown still logs
    Scene scene;
    SceneObject& car = test::BoxAt(scene, "car", {0, 0, 0});
    car.AddComponent<SelfDestroyer>(log);
    SceneObject& child = scene.CreateObject("wheel", &car);
    auto& wheelRecorder = child.AddComponent<Recorder>(log, "wheel");
    test::BoxAt(scene, "wall", {0.2f, 0, 0}, {1, 1, 1}, false);
    test::BoxAt(scene, "wall2", {-0.2f, 0, 0}, {1, 1, 1}, false);
    Handle<SceneObject> carHandle(car);
    Handle<SceneObject> childHandle(child);
    Handle<Recorder> recHandle(wheelRecorder);

    scene.RunFrame(1.0 / 60);
    // Destroyed from inside its own handler: the second contact of the same pass is not delivered.
    EXPECT_EQ(std::count(log.begin(), log.end(), "gone"), 1);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& s) { return s.rfind("hit", 0) == 0; }),
              1);
    EXPECT_FALSE(carHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(recHandle);
    EXPECT_EQ(scene.FindIncludingInactive("car"), nullptr);
    scene.RunFrame(1.0 / 60);
}

TEST(Lifecycle, DestroyIsDeferredAndWeakHandlesSurviveUntilThen) {
    Log log;  // outlives the scene, whose teardown still logs
    Scene scene;
    SceneObject& o = scene.CreateObject("o");
    o.AddComponent<Recorder>(log, "o");
    Handle<SceneObject> h(o);
    scene.Destroy(&o);
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->IsDestroyRequested());
    EXPECT_EQ(scene.Find("o"), nullptr);
    scene.RunFrame(1.0 / 60);
    EXPECT_FALSE(h);
    EXPECT_EQ(log.back(), "o:destroy");
    // No first frame or tick for an object destroyed before it started.
    EXPECT_EQ(std::count(log.begin(), log.end(), "o:first"), 0);
}

// Busy in its tick for about five milliseconds.
class SlowTick : public Behaviour {
public:
    void Tick() override {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
        while (std::chrono::steady_clock::now() < until) {
        }
    }
};

TEST(FrameOrder, TheProfileChargesEachStepWithItsOwnTime) {
    Scene scene;
    scene.CreateObject("slow").AddComponent<SlowTick>();
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(scene.Profile().frames, 0);  // off unless asked
    scene.Profile().enabled = true;
    for (int i = 0; i < 3; ++i)
        scene.RunFrame(1.0 / 60);
    const FrameProfile& p = scene.Profile();
    EXPECT_EQ(p.frames, 3);
    EXPECT_GE(p[FrameStep::Ticks], 0.015);
    for (std::size_t step = 0; step < kFrameSteps; ++step) {
        if (static_cast<FrameStep>(step) == FrameStep::Ticks) continue;
        EXPECT_LT(p.seconds[step], p[FrameStep::Ticks]) << step;
    }
}

}  // namespace
}  // namespace korvex
