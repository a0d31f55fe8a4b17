/*
 * Drives coroutines on a behaviour through a live scene and reads the log they leave to see in
 * which frame each resumed. The Waiter's routines write an entry, often with the frame count,
 * after each wait. The fixture builds one scene, one object and one Waiter, and Frames steps the
 * clock. StartRoutine runs a routine up to its first wait at once, so an entry can appear before a
 * frame has run.
 */
#include <gtest/gtest.h>

#include "core/scene/Scene.h"

namespace korvex {
namespace {

using Log = std::vector<std::string>;

class Waiter : public Behaviour {
public:
    Log log;
    RoutineHandle handle;

    Routine Scaled(double s) {
        log.push_back("begin");
        co_await Wait(s);
        log.push_back("done@" + std::to_string(GetTime().frameCount));
    }
    Routine Real(double s) {
        co_await WaitRealtime(s);
        log.push_back("real@" + std::to_string(GetTime().frameCount));
    }
    Routine Forever() {
        for (;;) {
            log.push_back("step");
            co_await NextFrame();
        }
    }
    Routine Outer(RoutineHandle inner) {
        co_await WaitFor(inner);
        log.push_back("outer@" + std::to_string(GetTime().frameCount));
    }
    // A sequence of nested steps, each started by the one that waits for it.
    Routine Sequence() {
        co_await Run(Scaled(0.1));
        co_await Run(Scaled(0.1));
        log.push_back("sequence@" + std::to_string(GetTime().frameCount));
    }
};

// The references are initialised from the members above them, so scene, obj and w must stay
// declared in this order.
struct RoutineFixture : testing::Test {
    Scene scene;
    SceneObject& obj = scene.CreateObject("w");
    Waiter& w = obj.AddComponent<Waiter>();
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i)
            scene.RunFrame(dt);
    }
};

TEST_F(RoutineFixture, FirstStepRunsAtOnce) {
    w.StartRoutine(w.Scaled(1));
    EXPECT_EQ(w.log, (Log{"begin"}));
}

TEST_F(RoutineFixture, WaitCountsScaledTimeInWholeFrames) {
    struct Case {
        double wait, dt;
        int frame;
    };
    // Started between frames 0 and 1; a wait resumes at the first frame whose clock has moved on by
    // it.
    for (const Case& c : {Case{1.0, 1.0 / 60, 60}, Case{0.1, 1.0 / 60, 6}, Case{0.5, 0.2, 3},
                          Case{0, 1.0 / 60, 1}}) {
        // A fresh scene for each case restarts the frame count. With steps of 0.2, a wait of 0.5
        // is still short at 0.4 after frame 2 and ends at 0.6 in frame 3.
        Scene s;
        auto& waiter = s.CreateObject("w").AddComponent<Waiter>();
        waiter.StartRoutine(waiter.Scaled(c.wait));
        // The cap of 100 frames ends the loop if a wait never resumes; the longest case needs 60.
        for (int i = 0; i < 100 && waiter.log.size() < 2; ++i)
            s.RunFrame(c.dt);
        ASSERT_EQ(waiter.log.size(), 2u);
        EXPECT_EQ(waiter.log[1], "done@" + std::to_string(c.frame))
            << "wait " << c.wait << " dt " << c.dt;
    }
}

TEST_F(RoutineFixture, ScaledWaitsPauseAtTimeScaleZeroRealtimeWaitsDoNot) {
    scene.GetTime().timeScale = 0;
    w.StartRoutine(w.Scaled(0.5));
    w.StartRoutine(w.Real(0.5));
    Frames(120);
    // Half a second of real time is 30 frames of 1/60. The scaled wait has made no progress in 120
    // frames, so it needs 30 more and ends at 150.
    EXPECT_EQ(w.log, (Log{"begin", "real@30"}));
    scene.GetTime().timeScale = 1;
    Frames(30);
    EXPECT_EQ(w.log.back(), "done@150");
}

TEST_F(RoutineFixture, RoutinesStopWithTheirObjectOrByHandle) {
    RoutineHandle h = w.StartRoutine(w.Forever());
    Frames(2);
    // One step at the start and one in each of the two frames.
    EXPECT_EQ(w.log.size(), 3u);
    obj.SetActive(false);
    obj.SetActive(true);
    Frames(3);
    EXPECT_EQ(w.log.size(), 3u) << "deactivation stopped it";
    EXPECT_FALSE(w.IsRoutineRunning(h));

    h = w.StartRoutine(w.Forever());
    Frames(1);
    w.StopRoutine(h);
    Frames(3);
    EXPECT_EQ(w.log.size(), 5u);

    w.StartRoutine(w.Forever());
    w.SetEnabled(false);  // disabling the behaviour alone does not stop it
    Frames(1);
    EXPECT_EQ(w.log.size(), 7u);
    scene.Destroy(&obj);
    Frames(1);
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, WaitForResumesInTheStepTheOtherRoutineEnds) {
    RoutineHandle inner = w.StartRoutine(w.Scaled(0.1));
    w.StartRoutine(w.Outer(inner));
    Frames(10);
    EXPECT_EQ(w.log, (Log{"begin", "done@6", "outer@6"}));

    // Started after its waiter, and nested: no frame is lost between the steps.
    w.log.clear();
    w.StartRoutine(w.Sequence());
    Frames(20);
    // The sequence starts after frame 10, and 0.1 s is 6 frames, so the first step ends at 16. The
    // second begins in that same frame and ends at 22, where the sequence also finishes.
    EXPECT_EQ(w.log, (Log{"begin", "done@16", "begin", "done@22", "sequence@22"}));
}

}  // namespace
}  // namespace korvex
