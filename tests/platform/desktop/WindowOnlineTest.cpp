// An online match in a real window under Xvfb, with a second player's game beside it in this
// process: the other player's car driving ahead, painted and named, between its state updates;
// the leaderboard; and that car's explosion when it dies. The pictures stay in
// <build>/artifacts/online.png and online_explosion.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/ExplosionEffect.h"
#include "core/render/Renderer.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/PictureChecks.h"
#include "profile/CarPaint.h"
#include "support/OnlineWorld.h"

namespace korvex {
namespace {

using testing::Count;
using testing::PixelOf;
using testing::Rgb;

// Driving straight on at `speed` from `at`, with fuel for the test and no timer due.
void DriveOn(PlayerController& car, const Vec3& at, float speed) {
    car.Xform().SetPosition(at);
    car.Xform().SetRotation(Quat::Identity());
    car.speed = speed;
    car.totalFuel = 300;
    car.increaseSpeedTimer = 0;
}

TEST(WindowOnline, AnotherPlayersCarDrivesAheadPaintedAndNamedAndExplodes) {
    testing::OnlineWorld world;
    testing::OnlineGame& ann = world.AddGame(51);
    testing::OnlineGame& bob = world.AddGame(52);
    // Bob drives car 7 in a strong red.
    constexpr int kRed = 0;
    bob.Data().myData.defaultCar = 7;
    bob.Data().myData.defaultColors[7] = kRed;

    DesktopOptions options;
    options.width = testing::kPictureWidth;
    options.height = testing::kPictureHeight;
    DesktopApp app(ann.scene, options);
    const Result<void> opened = app.Open();
    ASSERT_TRUE(opened) << opened.error();
    ann.runner.SetFrameFunction([&app](Scene&, double dt) { app.Frame(false, dt); });

    ASSERT_TRUE(world.Join(ann, "Ann"));
    ASSERT_TRUE(world.Join(bob, "Bob"));
    const int carB = bob.LocalViewId();
    ASSERT_TRUE(world.StepUntil([&] {
        return ann.Manager().list_playerControllers.size() == 2 &&
               bob.LocalCar()->playerCollider->IsEnabled() &&
               !ann.Named("txt_RankNameText_0").GetComponent<Text>()->text.empty();
    }));

    // Bob 30 ahead of Ann on her road, both at the same speed.
    PlayerController& annCar = *ann.LocalCar();
    const Vec3 road = annCar.Xform().Position();
    DriveOn(annCar, road, 16);
    DriveOn(*bob.LocalCar(), road + Vec3{0, 0, 30}, 16);
    // Ann's copy of Bob's car is put there too: from where it stood it would drive there at
    // its speed, seconds away.
    PlayerController& copy = *ann.CarOf(carB);
    copy.Xform().SetPosition(road + Vec3{0, 0, 30});
    copy.networkPosition = road + Vec3{0, 0, 30};
    world.StepFrames(40);

    // Between the state updates (one in three frames) the copy keeps driving at its speed.
    int moving = 0, jumps = 0;
    Vec3 last = copy.Xform().Position();
    for (int i = 0; i < 30; ++i) {
        world.Step();
        const float step = Vec3::Distance(copy.Xform().Position(), last);
        last = copy.Xform().Position();
        moving += step > 0.01f;
        jumps += step > copy.speed / 60.0f + 1e-3f;
    }
    EXPECT_GE(moving, 24) << "of 30 frames";
    EXPECT_EQ(jumps, 0);

    auto img = app.Capture();
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(app.GetStats().glErrors, 0);
    const Result<void> saved = testing::SaveArtifact(*img, "online.png");
    ASSERT_TRUE(saved) << saved.error();

    const SceneObject* view = ann.scene.Find("cameraNearView");
    ASSERT_NE(view, nullptr);
    // Bob's car in his red: the strongest channel on its body is red.
    Material* paint = CarPaint::BodyMaterial(copy.Object());
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->GetColor(), ann.Data().allColors[kRed]);
    const Color c = paint->GetColor();
    ASSERT_GT(c.r, std::max(c.g, c.b) + 0.3f) << "a red of the colour table";
    float x = 0, y = 0;
    ASSERT_TRUE(PixelOf(*view, copy.Xform().Position(), x, y));
    EXPECT_GT(Count(*img, x, y, 8, [](const Rgb& p) { return p.r > p.g + 40 && p.r > p.b + 40; }),
              40);
    // His name above it, in light letters.
    const Label3D& label = *copy.txt_PlayerName;
    EXPECT_EQ(label.text, "Bob");
    float lx = 0, ly = 0;
    ASSERT_TRUE(
        PixelOf(*view, copy.txt_PlayerName->Object().Xform().Position() + label.offset, lx, ly));
    EXPECT_GT(
        Count(*img, lx, ly, 14, [](const Rgb& p) { return p.r > 220 && p.g > 220 && p.b > 220; }),
        6);
    // The leaderboard: three leaders of the match, numbered.
    for (int r = 0; r < 3; ++r) {
        const std::string row =
            ann.Named("txt_RankNameText_" + std::to_string(r)).GetComponent<Text>()->text;
        EXPECT_EQ(row.rfind(std::to_string(r + 1) + ") ", 0), 0u) << row;
    }

    // Bob's car dies where it drives: Ann sees it explode, at the cars' height, then it goes.
    const Vec3 death = bob.LocalCar()->Xform().Position();
    {
        RunningSceneScope inBob(bob.scene);
        bob.LocalCar()->PlayerDead();
    }
    const ExplosionEffect* fx = nullptr;
    ASSERT_TRUE(world.StepUntil([&] {
        fx = nullptr;
        for (const ExplosionEffect* e : ann.scene.FindComponents<ExplosionEffect>()) {
            if (e->Object().name.rfind("playerExplosion_", 0) == 0) fx = e;
        }
        return fx != nullptr;
    }));
    EXPECT_LT(std::hypot(fx->Xform().Position().x - death.x, fx->Xform().Position().z - death.z),
              2.0f);
    EXPECT_EQ(fx->Xform().Position().y, 0.6f);
    world.StepFrames(12);  // the fireball near its widest
    auto boom = app.Capture();
    ASSERT_TRUE(boom.has_value());
    const Result<void> savedBoom = testing::SaveArtifact(*boom, "online_explosion.png");
    ASSERT_TRUE(savedBoom) << savedBoom.error();
    float ex = 0, ey = 0;
    ASSERT_TRUE(PixelOf(*view, fx->fireball->Xform().Position(), ex, ey));
    EXPECT_GT(Count(*boom, ex, ey, 24, [](const Rgb& p) { return p.r > 180 && p.b < p.r - 60; }),
              60);
    ASSERT_TRUE(world.StepUntil([&] { return ann.CarOf(carB) == nullptr; }));
}

}  // namespace
}  // namespace korvex
