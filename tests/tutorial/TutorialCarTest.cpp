/*
 * Checks the tutorial car's growth, pickups, heads-up texts and crash handling in a small scene
 * stepped without a display. Each test builds a fresh scene whose car has already run one frame.
 * Pickup effects are tested by calling the car's contact handler directly, while the crash test
 * lets the engine find the contact. The texts stay empty until SetUI has been called, so tests
 * that read them call it first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/scene/Scene.h"
#include "support/SoloScene.h"
#include "tutorial/TutorialController.h"

namespace korvex {
namespace {

using testing::SoloCarScene;

// The tutorial car on the solo car's rig, in a scene holding the objects it looks up (the camera
// rig and the heads-up texts).
struct TutorialCarScene : SoloCarScene {
    TutorialController& car;

    // The base class is built first, so the camera rig, texts and runner exist by the time Spawn
    // uses them.
    TutorialCarScene() : car(Spawn()) {}

    // Unlike the solo car's template, the trigger box is left enabled, so the car can be hit at
    // once.
    TutorialController& Spawn() {
        Template t{"TutorialCar", [this](SceneObject& root) {
                       Scene& s = root.GetScene();
                       root.tag = "Player";
                       root.layer = CarLayers::kCarBody;
                       root.AddComponent<BoxCollider>(Vec3{}, Vec3{2, 1.4f, 4}, true);
                       auto& c = root.AddComponent<TutorialController>();
                       c.carBase = Handle<SceneObject>(s.CreateObject("carBase", &root));
                       c.carExplode = Template{"TutorialExplosion", [](SceneObject&) {}};
                   }};
        SceneObject& root = scene.Instantiate(t, kStart, Quat::Identity());
        auto& c = *root.GetComponent<TutorialController>();
        // Set before the first frame; it is the place the crash test expects the car to return to.
        c.originalPos = kStart;
        runner.Frames(1);
        return c;
    }

    // The prop lies far below the car, so the engine finds no contact of its own and the handler
    // runs exactly once per call. The prop is destroyed afterwards so that repeated touches don't
    // pile up.
    void Touch(const std::string& tag) {
        SceneObject& prop = Prop(tag, {0, -50, 0});
        car.OnTriggerContact(*prop.GetComponent<BoxCollider>());
        scene.Destroy(&prop);
    }

    static constexpr Vec3 kStart{500, 0.6f, 500};
};

TEST(TutorialCar, GrowsOneEveryFiveSecondsAndBurnsNoFuel) {
    TutorialCarScene s;
    EXPECT_EQ(s.car.speed, 15);
    EXPECT_EQ(s.car.totalFuel, 50);
    EXPECT_EQ(s.car.cameraHolder.Get(), &s.Named("CameraOrbit"))
        << "the first frame takes the camera rig";
    // The first tick was in the frame the car was spawned in; 12 s of driving in all.
    s.runner.Seconds(12 - s.runner.DeltaTime());
    // The two steps of growth take the speed from 15 to 16 and then 17.
    EXPECT_EQ(s.car.speed, 17) << "growth at 5 s and 10 s";
    EXPECT_EQ(s.car.totalFuel, 50);
    // About 5 * 15 + 5 * 16 + 2 * 17 = 189 units are driven, so 180 leaves some room for frame
    // rounding.
    EXPECT_GT(s.car.Xform().Position().z, TutorialCarScene::kStart.z + 180);
    EXPECT_EQ(s.TextOf("txt-Speed"), "") << "growth does not refresh the speed text";
}

TEST(TutorialCar, SetUiFillsTheHudForFiftyFuel) {
    TutorialCarScene s;
    // A value other than 50 shows that SetUI itself sets the fuel back.
    s.car.totalFuel = 80;
    s.car.SetUI();
    EXPECT_EQ(s.car.totalFuel, 50);
    EXPECT_EQ(s.TextOf("txt-Speed"), "Speed : 15.0");
    EXPECT_EQ(s.TextOf("txt-Score"), "Score : ");
    EXPECT_EQ(s.TextOf("txt-Rank"), "Rank : ");
    // The percentage is of 400 units: 50 / 400 = 12.5%. The fill maps that share onto 0.1 to 0.9,
    // so 0.125 * 0.8 + 0.1 = 0.2.
    EXPECT_EQ(s.TextOf("txt-fuelValue"), "12.5%");
    EXPECT_FLOAT_EQ(s.Named("img_fuelFill").GetComponent<Image>()->fillAmount, 0.2f);
}

TEST(TutorialCar, SpeedPickupsChangeTheSpeedAndItsText) {
    struct Case {
        const char* label;
        float from;
        // The two lists run in parallel: speeds[i] is the speed expected after touches[i].
        std::vector<std::string> touches;
        std::vector<float> speeds;
    };
    // A speed-down takes 3 off at 13.5 and 15 but nothing at 13 or 12, so the cases pin the limit
    // from both sides.
    const Case cases[] = {
        {"speed-up", 15, {"SpeedIncrease"}, {18}},
        {"two speed-downs from 15", 15, {"SpeedDecrease", "SpeedDecrease"}, {12, 12}},
        {"a speed-down at 13 keeps 13", 13, {"SpeedDecrease"}, {13}},
        {"a speed-down at 13.5 goes to 10.5", 13.5f, {"SpeedDecrease"}, {10.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TutorialCarScene s;
        s.car.SetUI();
        s.car.speed = c.from;
        for (std::size_t i = 0; i < c.touches.size(); ++i) {
            s.Touch(c.touches[i]);
            EXPECT_EQ(s.car.speed, c.speeds[i]);
            char text[32];
            std::snprintf(text, sizeof text, "Speed : %.1f", static_cast<double>(c.speeds[i]));
            EXPECT_EQ(s.TextOf("txt-Speed"), text) << "rewritten also when it stays";
        }
    }
}

TEST(TutorialCar, FuelHasNoLimit) {
    TutorialCarScene s;
    s.car.SetUI();
    s.Touch("Fuel");
    // Each canister adds 5.
    EXPECT_EQ(s.car.totalFuel, 55);
    EXPECT_EQ(s.TextOf("txt-fuelValue"), "13.75%");
    s.Touch("Fuel");
    EXPECT_EQ(s.TextOf("txt-fuelValue"), "15%");
    for (int i = 0; i < 69; ++i)
        s.Touch("Fuel");
    // 60 + 69 * 5 = 405, just past the 400 that counts as 100%, so a cap on the amount, the text
    // or the fill would show.
    EXPECT_EQ(s.car.totalFuel, 405);
    EXPECT_EQ(s.TextOf("txt-fuelValue"), "101.25%");
    EXPECT_FLOAT_EQ(s.Named("img_fuelFill").GetComponent<Image>()->fillAmount,
                    405.0f / 400 * 0.8f + 0.1f);
}

// SetUI is deliberately not called: the amounts must change while the text stays empty.
TEST(TutorialCar, APickupBeforeTheHudIsBoundStillCounts) {
    TutorialCarScene s;
    s.Touch("Fuel");
    s.Touch("SpeedIncrease");
    EXPECT_EQ(s.car.totalFuel, 55);
    EXPECT_EQ(s.car.speed, 18);
    EXPECT_EQ(s.TextOf("txt-fuelValue"), "");
}

TEST(TutorialCar, AnObstacleExplodesItAndPutsItBackAtTheStart) {
    TutorialCarScene s;
    s.runner.HoldAt(0.9f);  // turning, so the crash point and heading are not the start's
    s.runner.Seconds(1);
    s.runner.Release();
    // Differs from the starting speed of 15, so a crash that reset the speed would be noticed.
    s.car.speed = 19;
    // Copied before the contact, since the car has left this spot by the time the explosion is
    // checked.
    const Vec3 crash = s.car.Xform().Position();
    ASSERT_GT(Vec3::Distance(crash, TutorialCarScene::kStart), 1);

    // A real contact: an obstacle dropped on the car. The trigger pass puts the car back, and
    // the same frame's tick drives it on from the start.
    s.Prop("Obstacles", crash);
    s.runner.Frames(1);
    const SceneObject* fx = s.scene.Find("TutorialExplosion");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->Xform().Position(), crash);
    EXPECT_EQ(fx->Xform().Rotation(), Quat::Identity());
    const Vec3 p = s.car.Xform().Position();
    // Only x and y can match the start exactly; z has already advanced by one frame, 19 / 60 or
    // about 0.317.
    EXPECT_EQ(Vec3(p.x, p.y, 0), Vec3(TutorialCarScene::kStart.x, TutorialCarScene::kStart.y, 0));
    EXPECT_NEAR(p.z, TutorialCarScene::kStart.z + 19 / 60.0f, 1e-3f);
    EXPECT_EQ(s.car.Xform().Rotation(), Quat::Identity());
    EXPECT_EQ(s.car.speed, 19);
    EXPECT_TRUE(s.car.IsEnabled());
}

// Speed, fuel and the explosion are the effects the other tests see from contacts, so all three
// must stay untouched here.
TEST(TutorialCar, OtherContactsDoNothing) {
    TutorialCarScene s;
    for (const char* tag : {"Player", "Bot", "Untagged"})
        s.Touch(tag);
    EXPECT_EQ(s.car.speed, 15);
    EXPECT_EQ(s.car.totalFuel, 50);
    EXPECT_EQ(s.scene.Find("TutorialExplosion"), nullptr);
}

}  // namespace
}  // namespace korvex
