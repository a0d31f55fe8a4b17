/*
 * Exercises how a car turns, drifts, leans and spins its wheels, mainly by running frames of a
 * SoloCarScene and reading the angles back from the transforms. Two tests call CarMotion::Rotate
 * directly on bare scene objects instead, so that they can pick the variant, the direction and the
 * memo. In the scene tests the order matters: spawn the car, overwrite its pose or speed, set the
 * hold and the frame time, then run frames. Signed comparisons go through Mathf::DeltaAngle,
 * because Euler angles read back in [0, 360) and a plain difference would break at zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/math/Mathf.h"
#include "core/services/Random.h"
#include "driving/CarMotion.h"
#include "support/SoloScene.h"

namespace korvex {
namespace {

using testing::SoloCarScene;

float Yaw(const SceneObject& o) {
    return o.Xform().LocalEulerAngles().y;
}
// Folds the yaw into a signed angle, so a drift to the left that reads back as 310 compares as
// -50.
float SignedYaw(const SceneObject& o) {
    return Mathf::DeltaAngle(0, Yaw(o));
}

// The turn rate is 150 degrees a second whatever the speed, so 360 / 150 = 2.4 s closes the circle
// and only its radius grows: about 1.9 units at speed 5 and 15.3 at speed 40.
TEST(CarMotion, HeldTouchTurnsAFullCircleIn2Point4SecondsAtAnySpeed) {
    for (float speed : {5.0f, 15.0f, 40.0f}) {
        for (float side : {0.25f, 0.75f}) {
            SCOPED_TRACE(::testing::Message() << "speed " << speed << " hold at " << side);
            SoloCarScene s;
            auto& car = s.SpawnCar();
            car.speed = speed;
            car.increaseSpeedTimer = -100;  // hold the speed for the whole circle
            const Vec3 start = car.Xform().Position();
            const float startHeading = car.Xform().EulerAngles().y;
            s.runner.HoldAt(side);
            // The farthest point of a circle from its start is the opposite one, so the maximum
            // over the run measures the diameter.
            float widest = 0;
            for (int frame = 0; frame < 144; ++frame) {  // 2.4 s at 60 fps
                s.runner.Frames(1);
                widest = std::max(widest, Vec3::Distance(start, car.Xform().Position()));
                // Frame 71 is the 72nd to run: 72 * 2.5 degrees is half a turn. The absolute value
                // covers both sides, since half a turn may come out as 180 or -180.
                if (frame == 71) {
                    EXPECT_NEAR(
                        std::fabs(Mathf::DeltaAngle(startHeading, car.Xform().EulerAngles().y)),
                        180, 0.05f);
                }
            }
            EXPECT_NEAR(Mathf::DeltaAngle(startHeading, car.Xform().EulerAngles().y), 0, 0.05f);
            // Back where it started, having swept a circle of radius speed * 2.4 / 2 pi.
            const float radius = speed * 2.4f / (2 * Mathf::kPi);
            // The tolerance grows with the speed because one frame's travel does: speed / 60 is
            // about 0.017 * speed, just inside the 0.02 allowed.
            EXPECT_NEAR(Vec3::Distance(start, car.Xform().Position()), 0, 0.02f * speed);
            EXPECT_NEAR(widest, 2 * radius, 0.02f * speed);
        }
    }
}

TEST(CarMotion, SteeringComesFromTheHalfOfTheScreenThatIsHeld) {
    struct Case {
        bool held;
        Vec2 pixel;
        // Expected sign of the turn: -1 lowers the yaw, 1 raises it, 0 leaves it alone. The rows
        // vary y as well, to show that only x decides.
        float direction;
    } cases[] = {
        {false, {1000, 360}, 0},  {true, {640, 360}, -1},  // the middle column steers left
        {true, {640.5f, 360}, 1}, {true, {0, 360}, -1},   {true, {1279, 360}, 1},
        {true, {900, 0}, 1},      {true, {900, 719}, 1},  {true, {300, 5}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "held " << c.held << " at " << c.pixel.x << "," << c.pixel.y);
        SoloCarScene s;
        auto& car = s.SpawnCar();
        // The turn is measured from the heading after spawning, so the result doesn't depend on
        // the direction the car spawns in.
        const float before = car.Xform().EulerAngles().y;
        if (c.held) s.runner.Hold(c.pixel);
        s.runner.Frames(1);
        // One frame at 60 fps turns 150 / 60 = 2.5 degrees.
        EXPECT_NEAR(Mathf::DeltaAngle(before, car.Xform().EulerAngles().y),
                    c.direction * 150.0f / 60.0f, 1e-3f);
    }
}

// Long frames clamp the fractions: the drift and the lean land on their targets, never past them.
TEST(CarMotion, DriftAndLeanClampOnLongFrames) {
    // While steering, a frame covers 2 * dt of the way to a drift of 50 and 1 * dt of the way to a
    // lean of 5. With dt 0.1 that is 0.2 * 50 = 10 and 0.1 * 5 = 0.5. With dt 1.0 the drift
    // fraction would be 2, and without the clamp the body would swing to -100.
    struct Case {
        const char* what;
        float startDrift;  // carBase yaw before the frame
        float startLean;   // chassis roll before the frame
        float hold;        // 0: nothing held
        double dt;
        float drift;
        float lean;
    } cases[] = {
        {"half a second of steering reaches the full drift", 0, 0, 0.75f, 0.5, 50, 2.5f},
        {"a second of steering reaches the full lean", 0, 0, 0.25f, 1.0, -50, -5},
        {"a fifth of a second straight recovers both", 50, 5, 0, 0.2, 0, 0},
        {"a longer straight frame still stops at zero", -50, -5, 0, 0.7, 0, 0},
        {"short frames only part of the way", 0, 0, 0.75f, 0.1, 10, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoloCarScene s;
        auto& car = s.SpawnCar();
        // Written in each case, zeros included, so the frame starts from a known pose whatever the
        // spawn left behind.
        car.carBase->Xform().SetLocalEulerAngles({0, c.startDrift, 0});
        car.chassis->Xform().SetLocalEulerAngles({0, 0, c.startLean});
        if (c.hold > 0) s.runner.HoldAt(c.hold);
        s.runner.SetDeltaTime(c.dt);
        // A single frame, so that dt is the whole step; several short ones would approach the
        // target gradually and not reach the clamp.
        s.runner.Frames(1);
        EXPECT_NEAR(SignedYaw(*car.carBase), c.drift, 0.05f);
        EXPECT_NEAR(Mathf::DeltaAngle(0, car.chassis->Xform().LocalEulerAngles().z), c.lean, 0.01f);
    }
}

// Interpolating the raw numbers from 357 to 5 would give 181 at the half step and roll the body
// upside down. Going the short way, 3 toward -5 is -8 degrees, and half of that ends at -1, read
// back as 359.
TEST(CarMotion, LeanTakesTheShortWayThroughZero) {
    struct Case {
        float from;
        float hold;
        double dt;
        float to;  // as read back, in [0, 360)
    } cases[] = {
        {357, 0.75f, 0.5, 1},  // toward +5: +8 degrees, half of it, up through 0
        {357, 0.75f, 1.0, 5},
        {3, 0.25f, 0.5, 359},  // toward -5 (355): down through 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " with dt " << c.dt);
        SoloCarScene s;
        auto& car = s.SpawnCar();
        car.chassis->Xform().SetLocalEulerAngles({0, 0, c.from});
        s.runner.HoldAt(c.hold);
        s.runner.SetDeltaTime(c.dt);
        s.runner.Frames(1);
        const Vec3 e = car.chassis->Xform().LocalEulerAngles();
        EXPECT_NEAR(Mathf::DeltaAngle(c.to, e.z), 0, 0.01f);
        // Changing the roll must not leak into pitch or yaw.
        EXPECT_NEAR(Mathf::DeltaAngle(0, e.x), 0, 1e-3f);
        EXPECT_NEAR(Mathf::DeltaAngle(0, e.y), 0, 1e-3f);
    }
}

TEST(CarMotion, ReleasingStopsTheYawAndTheBodyComesBackStraight) {
    SoloCarScene s;
    auto& car = s.SpawnCar();
    s.runner.HoldAt(0.9f);
    // Thirty frames, each closing 1/30 of the remaining drift and 1/60 of the remaining lean, give
    // about 32 and 2 degrees, comfortably above the two preconditions below.
    s.runner.Seconds(0.5);
    s.runner.Release();
    const float heading = car.Xform().EulerAngles().y;
    const float drift = SignedYaw(*car.carBase);
    const float lean = Mathf::DeltaAngle(0, car.chassis->Xform().LocalEulerAngles().z);
    // The final limits are 5% of these values, so they mean something only if the car really
    // drifted and leaned to the right first.
    ASSERT_GT(drift, 20);
    ASSERT_GT(lean, 1);
    s.runner.Frames(1);
    // The heading has to stop in the very first frame after the release, while the body is still
    // far from straight.
    EXPECT_FLOAT_EQ(car.Xform().EulerAngles().y, heading);
    // A few tenths of a second later both are all but straight; the heading stays.
    s.runner.Seconds(0.6);
    EXPECT_NEAR(car.Xform().EulerAngles().y, heading, 1e-4f);
    EXPECT_LT(std::fabs(SignedYaw(*car.carBase)), 0.05f * drift);
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(0, car.chassis->Xform().LocalEulerAngles().z)),
              0.05f * lean);
}

TEST(CarMotion, WheelsSpinWithSpeedFasterWhenStraight) {
    for (bool steering : {false, true}) {
        SCOPED_TRACE(steering ? "steering" : "straight");
        SoloCarScene s;
        auto& car = s.SpawnCar();
        // Starting from the identity makes the angle read below the spin of this one frame alone.
        for (const auto& w : car.wheels)
            w->Xform().SetLocalRotation(Quat::Identity());
        car.carBase->Xform().SetLocalRotation(Quat::Identity());
        if (steering) s.runner.HoldAt(0.9f);
        // At speed 15 a 0.01 s frame spins the wheels 4.5 degrees straight and 3 steering. A spin
        // past 90 degrees would no longer read back plainly as the Euler x angle.
        s.runner.SetDeltaTime(0.01);
        s.runner.Frames(1);
        const float perUnit = steering ? 20.0f : 30.0f;
        for (const auto& w : car.wheels) {
            EXPECT_NEAR(w->Xform().LocalEulerAngles().x, car.speed * perUnit * 0.01f, 1e-3f);
        }
    }
}

TEST(CarMotion, StraightWithABodyAlreadyStraightMovesOnlyTheWheels) {
    SoloCarScene s;
    auto& car = s.SpawnCar();
    s.runner.Seconds(0.5);
    const Quat base = car.carBase->Xform().LocalRotation();
    const Quat chassis = car.chassis->Xform().LocalRotation();
    const Quat wheel = car.wheels[0]->Xform().LocalRotation();
    const float heading = car.Xform().EulerAngles().y;
    s.runner.Frames(1);
    // Exact equality on purpose: a car that goes straight must not have its rotations rewritten
    // with small rounding changes frame after frame.
    EXPECT_EQ(car.carBase->Xform().LocalRotation(), base);
    EXPECT_EQ(car.chassis->Xform().LocalRotation(), chassis);
    EXPECT_EQ(car.Xform().EulerAngles().y, heading);
    EXPECT_FALSE(car.wheels[0]->Xform().LocalRotation() == wheel);
}

TEST(CarMotion, ACarWithoutChassisSteersAndDriftsWithoutLean) {
    SoloCarScene s;
    auto& car = s.SpawnCar({500, 0.6f, 500}, false);
    ASSERT_FALSE(car.chassis);
    s.runner.HoldAt(0.8f);
    s.runner.Seconds(0.6);
    // 0.6 s at 150 degrees a second is 90 degrees. The drift has by then reached about 35 of its
    // 50, hence the limit of 30 below.
    EXPECT_NEAR(car.Xform().EulerAngles().y, 90, 1.0f);
    EXPECT_GT(SignedYaw(*car.carBase), 30);
}

// The bot drives by the same model with a quicker drift while steering and front wheels that
// show the steering yaw.
TEST(CarMotion, BotVariantDriftsFasterAndTurnsItsFrontWheels) {
    struct Case {
        const char* what;
        CarMotion::Variant variant;
        float direction;
        float drift;
        float frontYaw;
    } cases[] = {
        {"player car steering", CarMotion::kPlayerCar, 1, 10, 0},
        {"bot steering", CarMotion::kBot, 1, 25, 50},
        {"bot steering left", CarMotion::kBot, -1, -25, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        SceneObject& car = scene.CreateObject("car");
        SceneObject& body = scene.CreateObject("carBody", &car);
        std::vector<Handle<SceneObject>> wheels;
        for (int i = 0; i < 4; ++i)
            wheels.emplace_back(scene.CreateObject("wheel", &body));
        CarMotion::Rig rig{&body, nullptr, &wheels};
        // The numbers are speed, turn rate, full drift and full lean. In 0.1 s the player car
        // covers a fifth of the drift, 10 of 50, and the bot half of it, 25. The rig has no
        // chassis, so nothing leans.
        CarMotion::Rotate(car.Xform(), rig, {15, 150, 50, 5}, c.variant, c.direction, 0.1f);
        EXPECT_NEAR(SignedYaw(body), c.drift, 0.05f);
        // A left turn of 15 degrees reads back as 345, so the expected value is normalized too.
        EXPECT_NEAR(car.Xform().EulerAngles().y, Mathf::NormalizeAngle(15 * c.direction), 1e-3f);
        for (int i = 0; i < 4; ++i) {
            // Wheels 0 and 1 are the front pair; the rear ones must keep a yaw of 0 for the bot as
            // well.
            const float yaw = i < 2 ? c.frontYaw : 0;
            EXPECT_NEAR(Mathf::DeltaAngle(
                            0, wheels[static_cast<std::size_t>(i)]->Xform().LocalEulerAngles().y),
                        yaw, 0.01f)
                << "wheel " << i;
        }
    }
}

// A car that keeps a memo of its rig turns its parts as one that reads them back every frame,
// also when something else turns a part between two frames.
TEST(CarMotion, ARigWithAMemoTurnsAsOneThatReadsItsPartsBack) {
    struct Car {
        SceneObject* root;
        SceneObject* body;
        SceneObject* chassis;
        std::vector<Handle<SceneObject>> wheels;
    };
    Scene scene;
    auto build = [&scene](const char* name) {
        Car c{&scene.CreateObject(name), nullptr, nullptr, {}};
        c.body = &scene.CreateObject("carBody", c.root);
        c.chassis = &scene.CreateObject("chassis", c.body);
        for (int i = 0; i < 4; ++i)
            c.wheels.emplace_back(scene.CreateObject("wheel", c.body));
        return c;
    };
    Car kept = build("kept");
    Car read = build("read");
    // Lives outside the frame loop, because the rig is built anew for each call and only the memo
    // carries state from one frame to the next.
    CarMotion::RigMemo memo;
    // The order is fixed, so the index in a failure names the part: 0 root, 1 body, 2 chassis, 3
    // to 6 wheels.
    auto parts = [](const Car& c) {
        std::vector<const SceneObject*> p = {c.root, c.body, c.chassis};
        for (const auto& w : c.wheels)
            p.push_back(w.Get());
        return p;
    };
    // A fixed seed repeats the same steering in each run, so a failing frame can be reproduced.
    Random rng(5);
    float direction = 0;
    float speed = 20;
    for (int frame = 0; frame < 900; ++frame) {
        SCOPED_TRACE(frame);
        if (frame % 23 == 0) direction = static_cast<float>(rng.Range(-1, 2));
        if (frame % 150 == 0) speed += 1;
        // Happens at frames 100, 300, 500 and 700, before Rotate, so the memo no longer matches
        // the parts when it is next used.
        if (frame % 200 == 100) {
            // Turned from outside: the body, the lean, a front wheel.
            for (Car* c : {&kept, &read}) {
                c->body->Xform().SetLocalEulerAngles({0, -20, 0});
                c->chassis->Xform().SetLocalEulerAngles({0, 0, 3});
                c->wheels[0]->Xform().SetLocalEulerAngles({0, 12, 0});
            }
        }
        for (Car* c : {&kept, &read}) {
            // Both cars get the same inputs; the memo is the only difference between them.
            CarMotion::Rig rig{c->body, c->chassis, &c->wheels, c == &kept ? &memo : nullptr};
            CarMotion::Rotate(c->root->Xform(), rig, {speed, 150, 50, 5}, CarMotion::kBot,
                              direction, 1.0f / 60);
        }
        const auto a = parts(kept);
        const auto b = parts(read);
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Component by component: 1e-5 is about a thousandth of a degree.
            const Quat p = a[i]->Xform().LocalRotation();
            Quat q = b[i]->Xform().LocalRotation();
            // q and -q are the same rotation, so the sign is aligned before comparing components;
            // otherwise equal poses could differ by up to 2.
            if (Quat::Dot(p, q) < 0) q = {-q.x, -q.y, -q.z, -q.w};
            const float off = std::max({std::fabs(p.x - q.x), std::fabs(p.y - q.y),
                                        std::fabs(p.z - q.z), std::fabs(p.w - q.w)});
            ASSERT_LT(off, 1e-5f) << "part " << i;
        }
    }
}

}  // namespace
}  // namespace korvex
