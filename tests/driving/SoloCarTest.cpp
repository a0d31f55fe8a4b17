#include <gtest/gtest.h>

#include "core/math/Mathf.h"
#include "support/SoloScene.h"

namespace korvex {
namespace {

using testing::SoloCarScene;

TEST(SoloCar, FirstFrameFillsTheHud) {
    SoloCarScene s;
    s.SpawnCar();
    EXPECT_EQ(s.TextOf("txt-Speed"), "Speed : 15.0");
    EXPECT_EQ(s.TextOf("txt-Score"), "Score : 0");
    EXPECT_EQ(s.TextOf("txt-Rank"), "Rank : ");
    EXPECT_EQ(s.TextOf("txt-fuelValue"), "3.75%");
    // 15 of 400 on a gauge that runs from 0.1 (empty) to 0.9 (full).
    EXPECT_FLOAT_EQ(s.Named("img_fuelFill").GetComponent<Image>()->fillAmount,
                    15.0f / 400 * 0.8f + 0.1f);
}

TEST(SoloCar, FuelTicksOncePerSecondAndRefreshesTheHud) {
    SoloCarScene s;
    auto& car = s.SpawnCar();
    s.runner.Seconds(1.0);
    EXPECT_EQ(car.totalFuel, 14);
    EXPECT_EQ(s.TextOf("txt-fuelValue"), "3.5%");
    EXPECT_EQ(s.TextOf("txt-Score"), "Score : 1");
    EXPECT_FLOAT_EQ(s.Named("img_fuelFill").GetComponent<Image>()->fillAmount,
                    14.0f / 400 * 0.8f + 0.1f);
    s.runner.Seconds(2.0);
    EXPECT_EQ(s.TextOf("txt-Speed"), "Speed : 16.0");
}

// Each fuel tick waits for a whole second of frame time and drops the overshoot, so long frames
// stretch the run.
TEST(SoloCar, RunsOutOfFuelAfterFifteenTicks) {
    struct Case {
        double dt;
        double diesAt;
        double tolerance;
    } cases[] = {
        {1.0 / 60, 15.0, 15.0 / 60 + 1e-6},  // a float second of frames may need one frame more
        {0.25, 15.0, 1e-6},
        {0.3, 18.0, 1e-6},  // four frames per tick, 0.2 s dropped each time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dt " << c.dt);
        SoloCarScene s;
        s.runner.SetDeltaTime(c.dt);
        auto& car = s.SpawnCar();
        const double start =
            s.scene.GetTime().time - c.dt;  // the car's first tick was in that frame
        Handle<SinglePlayerController> alive(car);
        while (alive && s.scene.GetTime().time - start < 30)
            s.runner.Frames(1);
        ASSERT_FALSE(alive);
        EXPECT_NEAR(s.scene.GetTime().time - start, c.diesAt, c.tolerance);
        EXPECT_EQ(s.explosions, 1);
    }
}

TEST(SoloCar, SpeedGrowsByOneEveryTwoSeconds) {
    SoloCarScene s;
    auto& car = s.SpawnCar();
    s.runner.Seconds(5.99);
    EXPECT_EQ(car.speed, 17);
    s.runner.Seconds(0.02);
    EXPECT_EQ(car.speed, 18);
}

TEST(SoloCar, ScoreIsWholeSecondsPlusFivePerCanister) {
    SoloCarScene s;
    auto& car = s.SpawnCar();
    s.PassSpawnProtection();
    for (int i = 0; i < 2; ++i) {
        s.Prop("Fuel", car.Xform().Position());
        s.runner.Frames(1);
    }
    while (car.surviveTime < 10.9f)
        s.runner.Frames(1);
    EXPECT_EQ(car.totalGasCollected, 2);
    EXPECT_EQ(car.playerScore, 10 + 10);
}

TEST(SoloCar, PickupsChangeFuelAndSpeed) {
    struct Case {
        const char* tag;
        float fuel, speed;
        float fuelAfter, speedAfter;
        const char* effectPool;  // nullptr: no effect
    } cases[] = {
        {"Fuel", 15, 15, 20, 15, "FuelExploder"},
        {"Fuel", 398, 15, 400, 15, "FuelExploder"},
        {"Fuel", 400, 15, 400, 15, "FuelExploder"},
        {"SpeedIncrease", 15, 15, 15, 18, "SpeedIncreaseEffects"},
        {"SpeedDecrease", 15, 13, 15, 13, "SpeedDecreaseEffects"},  // 10 is not above 10
        {"SpeedDecrease", 15, 13.5f, 15, 10.5f, "SpeedDecreaseEffects"},
        {"SpeedDecrease", 15, 20, 15, 17, "SpeedDecreaseEffects"},
        {"Untagged", 15, 15, 15, 15, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.tag << " at fuel " << c.fuel << ", speed " << c.speed);
        SoloCarScene s;
        auto& car = s.SpawnCar();
        s.PassSpawnProtection();
        car.totalFuel = c.fuel;
        car.speed = c.speed;
        car.increaseSpeedTimer = 0;
        car.updateUITimer = 0;
        const Vec3 at = car.Xform().Position() + Vec3{0.5f, 0, 0.5f};
        s.Prop(c.tag, at);
        s.runner.Frames(1);
        EXPECT_FLOAT_EQ(car.totalFuel, c.fuelAfter);
        EXPECT_FLOAT_EQ(car.speed, c.speedAfter);
        if (c.effectPool == nullptr) continue;
        const SceneObject& effect = s.Named(c.effectPool).Xform().Child(0)->Object();
        EXPECT_TRUE(effect.ActiveSelf());
        EXPECT_NEAR(Vec3::Distance(effect.Xform().Position(), at), 0, 1e-4f);
        if (std::string(c.tag) != "Fuel") {
            EXPECT_LT(Quat::Angle(effect.Xform().Rotation(), car.Xform().Rotation()), 0.01f);
        }
    }
}

}  // namespace
}  // namespace korvex

namespace korvex {
namespace {

using testing::SoloCarScene;

TEST(SoloCar, EleventhCanisterReusesTheFirstBurst) {
    SoloCarScene s;
    auto& car = s.SpawnCar();
    s.PassSpawnProtection();
    Vec3 last;
    for (int i = 0; i < 11; ++i) {
        last = car.Xform().Position();
        s.Prop("Fuel", last);
        s.runner.Frames(1);
    }
    EXPECT_EQ(car.totalGasCollected, 11);
    EXPECT_EQ(car.currentFuel, 1);
    EXPECT_EQ(car.fuelExploders[0].Get(), &s.Named("FuelExploder").Xform().Child(0)->Object());
    EXPECT_NEAR(Vec3::Distance(car.fuelExploders[0]->Xform().Position(), last), 0, 1e-4f);
    EXPECT_TRUE(car.fuelExploders[0]->ActiveSelf());
}

TEST(SoloCar, SpawnProtectionBlinksTwentyTimesAndIgnoresContacts) {
    SoloCarScene s;
    auto& car = s.SpawnCar();
    SceneObject& base = *car.carBase;
    // Fuel and an obstacle right in the car's path while it blinks.
    s.Prop("Fuel", car.Xform().Position() + Vec3{0, 0, 3});
    s.Prop("Obstacles", car.Xform().Position() + Vec3{0, 0, 12}, 0, false);
    int switches = base.ActiveSelf() ? 0 : 1;  // the first one ran in the spawn frame
    bool visible = base.ActiveSelf();
    Handle<SinglePlayerController> alive(car);
    while (!car.playerCollider->IsEnabled()) {
        s.runner.Frames(1);
        ASSERT_TRUE(alive);
        if (base.ActiveSelf() != visible) {
            ++switches;
            visible = base.ActiveSelf();
        }
        ASSERT_LT(s.scene.GetTime().time, 3.0);
    }
    EXPECT_EQ(switches, 20);
    EXPECT_TRUE(base.ActiveSelf());
    EXPECT_NEAR(car.surviveTime, 2.0f, 0.05f);
    EXPECT_EQ(car.totalGasCollected, 0);
    EXPECT_LE(car.totalFuel, 14);  // burned as usual
    EXPECT_EQ(s.explosions, 0);

    // Once the box is on, a fresh obstacle ends the run.
    s.Prop("Obstacles", car.Xform().Position(), 0, false);
    s.runner.Frames(1);
    EXPECT_FALSE(alive);
    EXPECT_EQ(s.explosions, 1);
}

TEST(SoloCar, DeathIsHandledOnceWhenTwoObstaclesHitInOneFrame) {
    struct Case {
        const char* what;
        bool lastFuel;
    } cases[] = {{"two obstacles", false}, {"two obstacles and the last drop of fuel", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoloCarScene s;
        auto& car = s.SpawnCar();
        s.PassSpawnProtection();
        if (c.lastFuel) {
            car.totalFuel = 1;
            car.updateUITimer = 0.999f;
        }
        const std::size_t routinesBefore = s.scene.Routines().Count();
        s.Prop("Obstacles", car.Xform().Position() + Vec3{0.5f, 0, 0}, 0, false);
        s.Prop("Obstacles", car.Xform().Position() + Vec3{-0.5f, 0, 0}, 0, false);
        Handle<SinglePlayerController> alive(car);
        s.runner.Frames(1);
        EXPECT_FALSE(alive);
        EXPECT_EQ(s.explosions, 1);
        // One game-over sequence: the match manager's EndGame waits for its second.
        EXPECT_EQ(s.scene.Routines().Count(), routinesBefore + 1);
    }
}

TEST(SoloCar, CameraToggleSwitchesViewsAndTwoClicksReturn) {
    SoloCarScene s;
    auto& car = s.SpawnCar();
    SceneObject& nearView = s.Named("cameraNearView");
    SceneObject& farView = s.Named("cameraFarView");
    auto* button = s.Named("CameraToggleButton").GetComponent<Button>();
    EXPECT_FALSE(car.isCameratopView);
    button->Click();
    EXPECT_TRUE(car.isCameratopView);
    EXPECT_FALSE(nearView.ActiveSelf());
    EXPECT_TRUE(farView.ActiveSelf());
    button->Click();
    EXPECT_FALSE(car.isCameratopView);
    EXPECT_TRUE(nearView.ActiveSelf());
    EXPECT_FALSE(farView.ActiveSelf());
}

TEST(SoloCar, CameraToggleOfADeadCarDoesNothing) {
    SoloCarScene s;
    auto& car = s.SpawnCar();
    car.totalFuel = 0.5f;
    s.runner.Seconds(1.1);
    ASSERT_EQ(s.explosions, 1);
    auto& second = s.SpawnCar();
    auto* button = s.Named("CameraToggleButton").GetComponent<Button>();
    button->Click();  // reaches the live car only
    EXPECT_TRUE(second.isCameratopView);
    EXPECT_TRUE(s.Named("cameraFarView").ActiveSelf());
}

// The target leads the car by speed / 8 and the smoothing (0.2 s) trails a moving target by
// speed * 0.2, so on a straight the rig settles a little behind the car, looking at it.
TEST(SoloCar, FollowCameraSettlesBehindTheCarAndLooksAtIt) {
    SoloCarScene s;
    auto& car = s.SpawnCar();
    s.runner.Seconds(1.5);
    const Transform& rig = s.Named("CameraOrbit").Xform();
    const Vec3 carPos = car.Xform().Position();
    const Vec3 settled = carPos + car.Xform().Forward() * (car.speed / 8 - car.speed * 0.2f);
    EXPECT_NEAR(Vec3::Distance(rig.Position(), settled), 0, 0.2f);
    EXPECT_LT(Vec3::Angle(rig.Forward(), carPos - rig.Position()), 0.1f);
}

// A canister's burst is switched on in the trigger pass. It stays on for the same number of frames
// the first time its pool entry is used and when the entry comes round again.
TEST(SoloCar, FuelBurstLastsAsLongOnFirstUseAsOnReuse) {
    SoloCarScene s;
    auto& car = s.SpawnCar();
    s.PassSpawnProtection();
    SceneObject& burst = *car.fuelExploders[0];
    auto framesOn = [&] {
        car.currentFuel = 0;
        s.Prop("Fuel", car.Xform().Position());
        int frames = 0;
        do {
            s.runner.Frames(1);
            ++frames;
        } while (burst.ActiveSelf() && frames < 200);
        return frames;
    };
    const int first = framesOn();
    const int reuse = framesOn();
    EXPECT_EQ(first, reuse);
    EXPECT_GE(first, 60);
    EXPECT_LE(first, 61);
}

// Every car binds the camera toggle on its first frame and takes its listener away when it goes.
TEST(SoloCar, EachCarLeavesTheCameraToggleAsItFoundIt) {
    SoloCarScene s;
    auto* button = s.Named("CameraToggleButton").GetComponent<Button>();
    for (int match = 0; match < 5; ++match) {
        SCOPED_TRACE(::testing::Message() << "match " << match);
        auto& car = s.SpawnCar();
        EXPECT_EQ(button->ListenerCount(), 1u);
        car.totalFuel = 0.5f;
        s.runner.Seconds(1.1);
        EXPECT_EQ(button->ListenerCount(), 0u);
    }
}

}  // namespace
}  // namespace korvex
