#include <gtest/gtest.h>

#include <cmath>

#include "arena/FuelExplode.h"
#include "arena/GridManager.h"
#include "arena/Pickup.h"
#include "core/math/Mathf.h"
#include "core/physics/BoxCollider.h"
#include "core/scene/Scene.h"
#include "platform/headless/HeadlessRunner.h"
#include "support/SoloScene.h"

namespace korvex {
namespace {

// The arena's 15 x 15 cells (switched on) in the grid manager's list, and one pickup of each
// kind in the middle of cell 112.
class PickupScene {
public:
    Scene scene{SceneConfig{nullptr, 11}};
    RunningSceneScope running{scene};
    HeadlessRunner runner{scene};
    GridManager* manager = nullptr;
    FuelController* fuel = nullptr;
    SpeedControllers* speed = nullptr;

    PickupScene() {
        scene.BeginBuild();
        manager = &scene.CreateObject("GridManager").AddComponent<GridManager>();
        SceneObject& arena = scene.CreateObject("Arena");
        for (int i = 0; i < 225; ++i) {
            SceneObject& cell = scene.CreateObject("Cell" + std::to_string(i), &arena);
            cell.Xform().SetPosition({75.0f * static_cast<float>(i % 15) + 37.5f, 0,
                                      75.0f * static_cast<float>(i / 15) + 37.5f});
            manager->cells.emplace_back(cell);
        }
        fuel = &Make<FuelController>("Fuel", {540, 0.5f, 560});
        speed = &Make<SpeedControllers>("SpeedIncrease", {545, 0.5f, 560});
        scene.EndBuild();
    }

    template <class Kind>
    Kind& Make(const char* tag, Vec3 at) {
        SceneObject& p = scene.CreateObject(std::string(tag) + "Pickup", manager->cells[112].Get());
        p.tag = tag;
        p.Xform().SetPosition(at);
        p.AddComponent<BoxCollider>(Vec3{}, Vec3{2.4f, 2.4f, 2.4f}, true);
        return p.AddComponent<Kind>();
    }

    // Something touching the pickup: a solid box like a car body or a block.
    SceneObject& Toucher(const Pickup& p, int layer, const char* tag) {
        SceneObject& o = scene.CreateObject("toucher");
        o.layer = layer;
        o.tag = tag;
        o.Xform().SetPosition(p.Xform().Position());
        o.AddComponent<BoxCollider>(Vec3{}, Vec3{2, 1.4f, 4}, false);
        return o;
    }

    // The cell that holds a world position, by the arena's geometry.
    SceneObject* CellAt(const Vec3& p) const {
        return manager
            ->cells[static_cast<std::size_t>(static_cast<int>(p.z / 75) * 15 +
                                             static_cast<int>(p.x / 75))]
            .Get();
    }
};

TEST(Pickup, ResetPlacesItOnTheInnerCellsUnderTheRightCell) {
    PickupScene s;
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < 3000; ++i) {
        Pickup& p = i % 2 == 0 ? static_cast<Pickup&>(*s.fuel) : *s.speed;
        p.ResetPositions();
        const Vec3 at = p.Xform().Position();
        ASSERT_GE(at.x, 100);
        ASSERT_LE(at.x, 1000);
        ASSERT_GE(at.z, 100);
        ASSERT_LE(at.z, 1000);
        ASSERT_NEAR(at.y, 0.5f, 1e-4f);
        minX = std::min(minX, at.x);
        maxX = std::max(maxX, at.x);
        const int column = static_cast<int>(at.x / 75), row = static_cast<int>(at.z / 75);
        ASSERT_GE(column, 1);
        ASSERT_LE(column, 13);
        ASSERT_GE(row, 1);
        ASSERT_LE(row, 13);
        ASSERT_EQ(&p.Xform().Parent()->Object(), s.CellAt(at));
        ASSERT_EQ(p.RandomAxis().x, 0);
        ASSERT_EQ(p.RandomAxis().z, 0);
        ASSERT_GE(p.RandomAxis().y, 0);
        ASSERT_LE(p.RandomAxis().y, 360);
    }
    EXPECT_LT(minX, 110);
    EXPECT_GT(maxX, 990);
}

// Only car bodies (layers 8 and 10) move a pickup; the tag plays no part.
TEST(Pickup, OnlyCarBodyLayersMakeItJump) {
    struct Case {
        int layer;
        const char* tag;
        bool jumps;
    } cases[] = {{10, "Player", true}, {8, "Untagged", true}, {0, "Obstacles", false},
                 {0, "Player", false}, {9, "Bot", false},     {31, "Untagged", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "layer " << c.layer << " tag " << c.tag);
        PickupScene s;
        s.runner.Frames(1);
        s.fuel->ResetPositions();
        const Vec3 before = s.fuel->Xform().Position();
        const Vec3 axis = s.fuel->RandomAxis();
        s.Toucher(*s.fuel, c.layer, c.tag);
        s.runner.Frames(1);
        const Vec3 after = s.fuel->Xform().Position();
        EXPECT_EQ(Vec3::Distance(before, after) > 1e-3f, c.jumps);
        EXPECT_EQ(s.fuel->RandomAxis(), axis);
        EXPECT_TRUE(s.fuel->Object().ActiveSelf());
        if (c.jumps) {
            EXPECT_NEAR(after.y, 0.5f, 1e-4f);
            EXPECT_EQ(&s.fuel->Xform().Parent()->Object(), s.CellAt(after));
        }
    }
}

TEST(Pickup, HiddenInAnInactiveCellItIgnoresCars) {
    PickupScene s;
    s.runner.Frames(1);
    s.manager->cells[112]->SetActive(false);
    const Vec3 before = s.fuel->Xform().Position();
    s.Toucher(*s.fuel, 10, "Player");
    s.runner.Frames(3);
    EXPECT_EQ(s.fuel->Xform().Position(), before);
    // Switched on again with the car still there, it jumps away.
    s.manager->cells[112]->SetActive(true);
    s.runner.Frames(2);
    EXPECT_NE(s.fuel->Xform().Position(), before);
}

TEST(Pickup, SpinsAboutTheVerticalOnlyAfterItsFirstReset) {
    PickupScene s;
    s.runner.Frames(5);
    EXPECT_EQ(s.fuel->Xform().Rotation(), Quat::Identity());  // no axis yet

    s.fuel->ResetPositions();
    const Vec3 at = s.fuel->Xform().Position();
    const float yaw = s.fuel->Xform().EulerAngles().y;
    s.runner.Frames(20);  // a third of a second: 30 degrees
    EXPECT_NEAR(Mathf::DeltaAngle(yaw, s.fuel->Xform().EulerAngles().y), 30, 0.01f);
    EXPECT_NEAR(s.fuel->Xform().EulerAngles().x, 0, 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(0, s.fuel->Xform().EulerAngles().z), 0, 1e-3f);
    EXPECT_TRUE(Vec3::Distance(s.fuel->Xform().Position(), at) < 1e-3f);
}

// The car's own handler places the burst where the canister was, though the canister jumps in
// the same frame. As in the arena, the canister is older than the car, so its handler runs first.
TEST(Pickup, BurstShowsWhereTheCanisterWasCollected) {
    testing::SoloCarScene s;
    SceneObject& can = s.scene.CreateObject("FuelCanister");
    can.tag = "Fuel";
    can.Xform().SetPosition({0, 0.5f, 0});
    can.AddComponent<BoxCollider>(Vec3{}, Vec3{2.4f, 2.4f, 2.4f}, true);
    can.AddComponent<FuelController>();
    auto& car = s.SpawnCar();
    s.PassSpawnProtection();
    const Vec3 at = car.Xform().Position() + Vec3{0.3f, 0, 0.3f};
    can.Xform().SetPosition(at);
    s.runner.Frames(1);
    EXPECT_EQ(car.totalGasCollected, 1);
    EXPECT_GT(Vec3::Distance(can.Xform().Position(), at), 1);
    EXPECT_NEAR(Vec3::Distance(car.fuelExploders[0]->Xform().Position(), at), 0, 1e-4f);
}

// Switched on between frames, an effect ticks that frame and every frame after until a full
// second of frame time has gone by.
TEST(FuelExplode, StaysOnForOneSecondOfFrameTime) {
    struct Case {
        double dt;
        int fewest, most;
    } cases[] = {{1.0 / 60, 60, 61}, {1.0, 1, 1}, {1.5, 1, 1}, {0.3, 4, 4}, {0.25, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dt " << c.dt);
        Scene scene;
        HeadlessRunner runner(scene, c.dt);
        SceneObject& effect = scene.CreateObject("effect");
        effect.AddComponent<FuelExplode>();
        effect.SetActive(false);
        for (int round = 0; round < 2; ++round) {  // the second time starts from zero again
            effect.SetActive(true);
            int frames = 0;
            while (effect.ActiveSelf() && frames < 1000) {
                runner.Frames(1);
                ++frames;
            }
            EXPECT_GE(frames, c.fewest);
            EXPECT_LE(frames, c.most);
        }
    }
}

TEST(FuelExplode, SwitchingOnAgainWhileOnDoesNotRestartIt) {
    Scene scene;
    HeadlessRunner runner(scene, 0.1);
    SceneObject& effect = scene.CreateObject("effect");
    effect.AddComponent<FuelExplode>();
    runner.Frames(5);
    effect.SetActive(true);
    runner.Frames(4);
    EXPECT_TRUE(effect.ActiveSelf());
    runner.Frames(1);
    EXPECT_FALSE(effect.ActiveSelf());
}

}  // namespace
}  // namespace korvex
