#include <gtest/gtest.h>

#include <vector>

#include "core/scene/Scene.h"
#include "core/time/Tween.h"

namespace korvex {
namespace {

// The fractions a tween reports, one per step, until it ends.
std::vector<float> Steps(float duration, const std::vector<float>& frames) {
    Tween t(duration);
    std::vector<float> out;
    for (float dt : frames) {
        if (!t.Step(dt)) break;
        out.push_back(t.Fraction());
    }
    return out;
}

TEST(Tween, TheEndTestComesBeforeEachStepSoTheLastStepIsWhole) {
    struct Case {
        float duration;
        std::vector<float> frames;
        std::vector<float> fractions;
    };
    const Case cases[] = {
        {0.5f, {0.2f, 0.2f, 0.2f, 0.2f}, {0.4f, 0.8f, 1.0f}},  // overshoot clamped
        {0.5f, {0.25f, 0.25f, 0.25f}, {0.5f, 1.0f}},           // lands exactly, then ends
        {1.0f, {2.0f, 2.0f}, {1.0f}},                          // a long frame ends it at once
        {0.0f, {0.1f, 0.1f}, {1.0f}},                          // no duration: one step
        // Frames of 1/60 s, whose float sum falls a hair short of a second: the sixtieth lands.
        {1.0f, std::vector<float>(61, static_cast<float>(1.0 / 60)),
         [] {
             std::vector<float> f;
             for (int i = 1; i <= 60; ++i)
                 f.push_back(i == 60 ? 1.0f : static_cast<float>(i / 60.0));
             return f;
         }()},
    };
    for (const Case& c : cases) {
        const std::vector<float> got = Steps(c.duration, c.frames);
        ASSERT_EQ(got.size(), c.fractions.size()) << "duration " << c.duration;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_FLOAT_EQ(got[i], c.fractions[i]) << "duration " << c.duration << " step " << i;
    }
}

class Glider : public Behaviour {
public:
    Vec3 from, to;
    int steps = 0;
    Routine Glide(float duration) {
        for (Tween t(duration); t.Step(GetTime().deltaTime); co_await NextFrame()) {
            Xform().SetLocalPosition(t.Between(from, to));
            ++steps;
        }
    }
};

TEST(Tween, AGlideInARoutineTakesItsTimeAndLandsOnTheTarget) {
    Scene scene;
    auto& g = scene.CreateObject("glider").AddComponent<Glider>();
    g.from = {0.1f, 0.2f, 0.3f};
    g.to = {-5.3f, 0.7f, -4.9f};
    scene.RunFrame(0.1);  // the frame in which the glide is asked for
    RoutineHandle h = g.StartRoutine(g.Glide(0.5f));
    EXPECT_EQ(g.steps, 1);  // the first step runs at once, with the current frame time
    EXPECT_NEAR(g.Xform().LocalPosition().x, 0.1f - 5.4f * 0.2f, 1e-5f);
    for (int i = 0; i < 3; ++i)
        scene.RunFrame(0.1);
    EXPECT_TRUE(g.IsRoutineRunning(h));
    EXPECT_NEAR(g.Xform().LocalPosition().x, 0.1f - 5.4f * 0.8f, 1e-5f);
    scene.RunFrame(0.1);
    scene.RunFrame(0.1);
    EXPECT_FALSE(g.IsRoutineRunning(h));
    EXPECT_EQ(g.Xform().LocalPosition(), g.to);
    EXPECT_EQ(g.steps, 5);
}

}  // namespace
}  // namespace korvex
