/*
 * Tests a single tutorial prop in a small scene of its own, without the rest of the game.
 * PropScene builds the prop under a group, and TouchWith drops a tagged box onto it for one frame.
 * The tests then read the prop's transform to see whether it jumped, where it landed and how far
 * it turned.
 */
#include <gtest/gtest.h>

#include "core/physics/BoxCollider.h"
#include "core/scene/Scene.h"
#include "platform/headless/HeadlessRunner.h"
#include "tutorial/TutorialObjects.h"

namespace korvex {
namespace {

// One tutorial prop under a group, as in the scene, and something that drives into it.
struct PropScene {
    // Order matters: the scope, the runner and both object references are initialised from scene,
    // so it has to be declared first and is destroyed last.
    Scene scene;
    RunningSceneScope running{scene};
    HeadlessRunner runner{scene, 1.0 / 64};
    SceneObject& group = scene.CreateObject("fuelParent");
    SceneObject& prop = scene.CreateObject("tutorialFuel_0", &group);
    TutorialObjects* props = nullptr;
    static constexpr Vec3 kPlace{400, 0.5f, 420};

    PropScene() {
        prop.tag = "Fuel";
        prop.Xform().SetPosition(kPlace);
        prop.AddComponent<BoxCollider>(Vec3{0, 0.6f, 0}, Vec3{2.4f, 2.4f, 2.4f}, true);
        props = &prop.AddComponent<TutorialObjects>();
        runner.Frames(1);
    }

    // A box on `layer` (tagged as a car) moved onto the prop for one frame.
    void TouchWith(int layer) {
        // The visitor takes the prop's current position, so this also works after an earlier jump.
        // The first frame lets the boxes meet; the second runs after Destroy, so no visitor is
        // left when the test reads the prop.
        SceneObject& other = scene.CreateObject("visitor");
        other.tag = "Player";
        other.layer = layer;
        other.Xform().SetPosition(prop.Xform().Position());
        other.AddComponent<BoxCollider>(Vec3{}, Vec3{2, 1.4f, 4}, true);
        runner.Frames(1);
        scene.Destroy(&other);
        runner.Frames(1);
    }
};

TEST(TutorialProps, JumpOnlyForTheCarBodiesLayers) {
    struct Case {
        int layer;
        bool jumps;
    };
    // Layer 9 lies between the two accepted layers and 11 just above them, so a range check in
    // place of the exact layers would fail here.
    for (const Case c :
         {Case{10, true}, Case{8, true}, Case{0, false}, Case{9, false}, Case{11, false}}) {
        SCOPED_TRACE(::testing::Message() << "layer " << c.layer);
        PropScene s;
        s.TouchWith(c.layer);
        const Vec3 p = s.prop.Xform().Position();
        if (c.jumps) {
            // The starting place is itself within 100 to 1000 on both axes, so the bounds alone
            // would not prove a jump.
            EXPECT_NE(p, PropScene::kPlace);
            EXPECT_GE(p.x, 100);
            EXPECT_LE(p.x, 1000);
            EXPECT_GE(p.z, 100);
            EXPECT_LE(p.z, 1000);
            EXPECT_EQ(p.y, 0.5f);
        } else {
            EXPECT_EQ(p, PropScene::kPlace) << "a car's tag alone does not move it";
        }
        EXPECT_TRUE(s.prop.ActiveInHierarchy());
        EXPECT_EQ(&s.prop.Xform().Parent()->Object(), &s.group) << "it stays in its group";
    }
}

// A quarter turn a second about the world's vertical, before and after a jump.
TEST(TutorialProps, SpinAboutTheVerticalAtNinetyDegreesASecond) {
    PropScene s;
    const Vec3 axis = s.props->RandomAxis();
    EXPECT_EQ(axis.x, 0);
    EXPECT_EQ(axis.z, 0);
    EXPECT_GE(axis.y, 0);
    EXPECT_LE(axis.y, 360);
    for (bool jumped : {false, true}) {
        SCOPED_TRACE(jumped ? "after a jump" : "in place");
        if (jumped) s.TouchWith(10);
        const Vec3 at = s.prop.Xform().Position();
        const float before = s.prop.Xform().EulerAngles().y;
        s.runner.Seconds(0.5);
        // Adding 360 before the modulo handles a wrap: from 340 to 25 degrees gives 25 - 340 + 360
        // = 45. A turn the other way would give 315 and fail.
        const float turned = std::fmod(s.prop.Xform().EulerAngles().y - before + 360, 360.0f);
        EXPECT_NEAR(turned, 45, 0.01f);
        EXPECT_EQ(s.prop.Xform().Position(), at);
    }
}

}  // namespace
}  // namespace korvex
