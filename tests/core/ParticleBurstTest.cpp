/*
 * Checks a burst of pieces that starts when its object is switched on, flies outwards, fades and
 * hides. The fixture adds the component while the object is inactive, so the settings are in place
 * before the first activation makes the pieces. The tests then advance the scene in fixed steps
 * and look at the pieces.
 */
#include <gtest/gtest.h>

#include "core/render/ParticleBurst.h"
#include "core/render/Renderer.h"
#include "core/scene/Scene.h"

namespace korvex {
namespace {

int Shown(const ParticleBurst& burst) {
    int n = 0;
    for (SceneObject* p : burst.Pieces())
        n += p->ActiveInHierarchy() ? 1 : 0;
    return n;
}

struct BurstFixture : testing::Test {
    Scene scene;
    // Members are initialised in the order declared, so scene has to stay above obj.
    SceneObject& obj = scene.CreateObject("burst");
    ParticleBurst* burst = nullptr;

    void SetUp() override {
        obj.SetActive(false);
        burst = &obj.AddComponent<ParticleBurst>();
        burst->count = 24;
        burst->lifetime = 1.0f;
        burst->minSpeed = 2;
        burst->maxSpeed = 4;
        burst->gravity = 0;
        burst->colors = {Color{1, 0.8f, 0.2f, 1}, Color::White()};
    }
    void Run(double seconds, double dt = 0.05) {
        // The small margin absorbs rounding in the summed steps, which could otherwise add a
        // frame: 0.5 seconds is meant to be 10 frames of 0.05.
        for (double t = 0; t < seconds - 1e-9; t += dt)
            scene.RunFrame(dt);
    }
};

TEST_F(BurstFixture, SwitchingTheObjectOnPlaysOneBurstThatFliesOutAndHides) {
    EXPECT_TRUE(burst->Pieces().empty());
    obj.SetActive(true);
    ASSERT_EQ(burst->Pieces().size(), 24u);
    EXPECT_EQ(Shown(*burst), 24);

    Run(0.5);
    // Without gravity every piece is between the slowest and the fastest speed's distance.
    for (SceneObject* p : burst->Pieces()) {
        const float d = p->Xform().LocalPosition().Magnitude();
        EXPECT_GE(d, 2 * 0.5f - 1e-3f);
        EXPECT_LE(d, 4 * 0.5f + 1e-3f);
        const auto& materials = p->GetComponent<Renderer>()->SharedMaterials();
        ASSERT_EQ(materials.size(), 1u);
        EXPECT_GT(materials[0]->color().a, 0.0f);
        EXPECT_LT(materials[0]->color().a, 1.0f);
    }
    // This brings the total to 1.1 seconds, just past the lifetime of 1.
    Run(0.6);
    EXPECT_FALSE(burst->IsPlaying());
    EXPECT_EQ(Shown(*burst), 0);
}

TEST_F(BurstFixture, EveryShowingPlaysAgainFromTheCentreWithTheSamePieces) {
    obj.SetActive(true);
    const std::vector<SceneObject*> first = burst->Pieces();
    // Stops mid-flight, so the second showing has moved pieces to bring back.
    Run(0.3);
    obj.SetActive(false);
    obj.SetActive(true);
    EXPECT_EQ(burst->Pieces(), first);
    EXPECT_EQ(Shown(*burst), 24);
    // No frame has run since the object was switched on, so the restart itself must have reset the
    // age and positions.
    EXPECT_FLOAT_EQ(burst->Age(), 0.0f);
    for (SceneObject* p : burst->Pieces())
        EXPECT_EQ(p->Xform().LocalPosition(), Vec3::Zero());
}

}  // namespace
}  // namespace korvex
