/*
 * Checks that the built game scene has the layout and the connections that the match code relies
 * on. Most tests start a fresh GameSceneFixture and read positions, tags, colliders, materials and
 * parent links straight from it. Two tests play instead: one drives the car at the four walls, the
 * other clicks the camera button. The spawn test works by geometry: it flattens each block's path
 * and each car's first stretch to rectangles on the ground and expects no pair to overlap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "arena/Block.h"
#include "arena/FuelExplode.h"
#include "arena/GridManager.h"
#include "arena/Pickup.h"
#include "core/physics/BoxCollider.h"
#include "core/render/Camera.h"
#include "core/render/Renderer.h"
#include "profile/CarPaint.h"
#include "profile/DataManager.h"
#include "support/GameSceneFixture.h"

namespace korvex {
namespace {

using testing::GameSceneFixture;

TEST(SceneWiring, CellsAreLaidFromTheOriginRowByRowInBothLists) {
    GameSceneFixture g;
    const auto& cells = g.Manager().cells;
    // Both sizes are asserted before the loop indexes the lists; 225 is 15 columns by 15 rows.
    ASSERT_EQ(cells.size(), 225u);
    ASSERT_EQ(GridManager::Instance->cells.size(), 225u);
    EXPECT_EQ(GridManager::Instance->gridLength, 15);
    for (int i = 0; i < 225; ++i) {
        SceneObject* cell = cells[static_cast<std::size_t>(i)].Get();
        // Compares the pointers, so the two lists must hold the very same objects in the same
        // order, not just cells at equal places.
        ASSERT_EQ(cell, GridManager::Instance->cells[static_cast<std::size_t>(i)].Get());
        const Vec3 p = cell->Xform().Position();
        // Cells are 75 units apart, and the division drops the remainder, so any position inside
        // the right square passes. Index 17 is column 2 and row 1: x from 150 to below 225, z from
        // 75 to below 150.
        EXPECT_EQ(static_cast<int>(p.x / 75), i % 15);
        EXPECT_EQ(static_cast<int>(p.z / 75), i / 15);
        EXPECT_NE(cell->GetComponentInChildren<Renderer>(true), nullptr) << "ground";
    }
}

// Driving straight at each wall from the middle of the arena (blocks out of the way), the car
// dies before it reaches the outermost ring of cells.
TEST(SceneWiring, WallsKeepTheCarOffTheOuterRing) {
    // Each heading needs its own game, since the drive ends with the car's death.
    for (float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE(::testing::Message() << "heading " << heading);
        GameSceneFixture g;
        g.Named("Blocks").SetActive(false);
        SinglePlayerController* car = g.StartSolo();
        ASSERT_NE(car, nullptr);
        // Far above the 15 that the car templates start with, so that a wall and not an empty tank
        // ends the drive.
        car->totalFuel = 400;
        // About the middle of the arena: 15 cells of 75 units make 1125, half of which is 562.5.
        car->Xform().SetPosition({562, 0.6f, 562});
        car->Xform().SetEulerAngles({0, heading, 0});
        // Turns false once the car is gone. The raw pointer would not show that, so the loop tests
        // this handle before it touches the car again.
        Handle<SinglePlayerController> alive(*car);
        Vec3 last;
        // The limit of 3600 frames only ends the loop for a car that never dies; the ASSERT below
        // then fails and tells where it was.
        for (int frame = 0; frame < 60 * 60 && alive; ++frame) {
            // Read before the frame is stepped, because the car may no longer exist after it. When
            // the loop ends, last is therefore the place from which the fatal frame began.
            last = car->Xform().Position();
            // Set anew before each frame, so that the speed the game itself works out does not
            // build up over the drive.
            car->speed = 30;
            g.runner.Frames(1);
        }
        ASSERT_FALSE(alive) << "still driving at " << last;
        // Columns and rows run from 0 to 14, and the outermost ring is 0 and 14, hence the limits
        // of 1 and 13 below.
        const int column = static_cast<int>(last.x / 75), row = static_cast<int>(last.z / 75);
        EXPECT_GE(std::min(column, row), 1);
        EXPECT_LE(std::max(column, row), 13);
        // Rules out a death on the way. Heading for larger x, the car must have passed 962, while
        // the limit of column 13 keeps it below 1050.
        EXPECT_GT(std::max(std::fabs(last.x - 562), std::fabs(last.z - 562)), 400);
    }
}

// Two games with different seeds have the same 200 points: the layout does not draw from the
// game's generator.
TEST(SceneWiring, SpawnPointsAreFixedDesignerPlaces) {
    GameSceneFixture a(1), b(99);
    ASSERT_NE(&a.Manager(), &b.Manager());
    const auto& points = a.Manager().spawnPositions;
    ASSERT_EQ(points.size(), 200u);
    // Compares coordinates exactly and in order: point i of one game is point i of the other.
    EXPECT_EQ(points, b.Manager().spawnPositions);
    std::set<std::pair<float, float>> distinct;
    for (const Vec3& p : points) {
        EXPECT_EQ(p.y, 0.6f);
        // These bounds keep the points at least two cells of 75 units from the origin sides, and
        // no further out than 900, where column or row 12 begins.
        EXPECT_GE(std::min(p.x, p.z), 150);
        EXPECT_LE(std::max(p.x, p.z), 900);
        distinct.insert({p.x, p.z});
    }
    EXPECT_EQ(distinct.size(), 200u);
}

// The x/z rectangle a box collider covers, in world space.
struct Footprint {
    float x0, x1, z0, z1;
    // Strict comparisons on both axes: rectangles that merely share an edge do not overlap. With x
    // ranges 0 to 10 and 10 to 20, the test 10 < 10 fails.
    bool Overlaps(const Footprint& o) const {
        return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1;
    }
};

// Gives the upright rectangle around the box as it would lie at the given position; only the turn
// and scale come from the object's matrix. Each local axis adds the x and z parts of its column
// times half the size. A box of 10 by 2 by 4 turned 45 degrees about y reaches 0.707 * 5 + 0.707 *
// 2, about 4.95, each way.
Footprint FootprintAt(const BoxCollider& box, const Vec3& position) {
    const Mat4& w = box.Object().Xform().WorldMatrix();
    float hx = 0, hz = 0;
    const float half[3] = {box.size.x / 2, box.size.y / 2, box.size.z / 2};
    // The height axis is included because on a tilted box it leans out over the ground as well.
    for (int k = 0; k < 3; ++k) {
        hx += std::fabs(w.Column(k).x) * half[k];
        hz += std::fabs(w.Column(k).z) * half[k];
    }
    return {position.x - hx, position.x + hx, position.z - hz, position.z + hz};
}

// A car spawned at any of the 200 points drives straight on (+z) through its 2 s of spawn
// protection and a second more before anyone steers it, at 15 and then 16. Whatever the phase of
// the blocks, no block's sliding path comes into that stretch: checked on the blocks as their
// set-up drew them (size, tilt and path), for several games.
TEST(SceneWiring, NoBlockReachesTheFirstStretchFromAnySpawnPoint) {
    // The distance covered before anyone steers: 30 units in the two protected seconds and 16 in
    // the third, 46 in all.
    const float run = 15 * 2 + 16 * 1;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        GameSceneFixture g(seed);
        // The widest and longest car body.
        float width = 0, length = 0;
        for (const Template& t : g.Manager().singlePlayerCars) {
            SceneObject& car = g.scene.Instantiate(t, {562, 0.6f, 562});
            const BoxCollider& box = *car.GetComponent<SinglePlayerController>()->playerCollider;
            // Width and length are maximised separately and may come from different cars, so the
            // resulting rectangle is large enough for each of them.
            width = std::max(width, box.size.x);
            length = std::max(length, box.size.z);
            g.scene.Destroy(&car);
        }
        g.runner.Frames(1);
        std::vector<Footprint> paths;
        for (const auto& h : g.Manager().blocks) {
            const auto& box = *h->Object().GetComponent<BoxCollider>();
            const Footprint a = FootprintAt(box, h->StartPos());
            const Footprint b = FootprintAt(box, h->EndPos());
            // The rectangle around both ends of the path. For a block that slides along an axis
            // this is just the ground it sweeps; for a slanting path it is larger, which makes the
            // check stricter.
            paths.push_back({std::min(a.x0, b.x0), std::max(a.x1, b.x1), std::min(a.z0, b.z0),
                             std::max(a.z1, b.z1)});
        }
        const auto& points = g.Manager().spawnPositions;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec3& p = points[i];
            // Half a length is added behind the start and ahead of the finish. For a body 2 wide
            // and 4 long at (300, 300) this is x from 299 to 301 and z from 298 to 348.
            const Footprint stretch{p.x - width / 2, p.x + width / 2, p.z - length / 2,
                                    p.z + run + length / 2};
            for (std::size_t k = 0; k < paths.size(); ++k) {
                EXPECT_FALSE(stretch.Overlaps(paths[k]))
                    << "spawn point " << i << " at " << p << " meets block " << k;
            }
        }
    }
}

TEST(SceneWiring, BlocksAndPickupsCarryTheirTagsAndColliders) {
    GameSceneFixture g;
    const auto& blocks = g.Manager().blocks;
    EXPECT_GE(blocks.size(), 24u);
    for (const auto& h : blocks) {
        ASSERT_TRUE(h);
        EXPECT_EQ(h->Object().tag, "Obstacles");
        const auto* box = h->Object().GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isTrigger);
        EXPECT_NE(h->Object().GetComponent<Renderer>(), nullptr);
        EXPECT_TRUE(h->Object().ActiveInHierarchy());
    }
    std::map<std::string, int> tags;
    // Counts the tag and checks one pickup. Both loops below share the counts, which the
    // expectations after them read.
    auto check = [&](const Pickup& p) {
        ++tags[p.Object().tag];
        const auto* box = p.Object().GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        EXPECT_EQ(p.Object().layer, 0);
    };
    for (const auto& h : g.Manager().resetFuelControllersPos)
        check(*h);
    for (const auto& h : g.Manager().resetSpeedControllersPos)
        check(*h);
    // Has to come before the lines below: reading tags["Fuel"] on a map inserts a missing key,
    // which would change the size.
    EXPECT_EQ(tags.size(), 3u);
    EXPECT_GT(tags["Fuel"], tags["SpeedIncrease"]);
    EXPECT_GT(tags["SpeedDecrease"], 0);
    for (const auto& h : g.Manager().resetFuelControllersPos)
        EXPECT_EQ(h->Object().tag, "Fuel");
}

// Every solo car has the rig the match manager, the paint rule and the pickups rely on.
TEST(SceneWiring, AllFortySixCarTemplatesHaveTheRig) {
    GameSceneFixture g;
    const auto& cars = g.Manager().singlePlayerCars;
    ASSERT_EQ(cars.size(), 46u);
    // Paint materials seen so far. Inserting one that an earlier car already used returns false,
    // which is how sharing between cars is caught.
    std::set<const Material*> bodies;
    std::vector<std::size_t> parts;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "car " << i);
        SceneObject& root =
            g.scene.Instantiate(cars[i], {200.0f + 10 * static_cast<float>(i), 0.6f, 200});
        // A second instance of the same template, needed to show that both point to one shared
        // paint material.
        SceneObject& twin =
            g.scene.Instantiate(cars[i], {200.0f + 10 * static_cast<float>(i), 0.6f, 220});
        EXPECT_EQ(root.layer, 10);
        EXPECT_EQ(root.tag, "Player");
        auto* car = root.GetComponent<SinglePlayerController>();
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->totalFuel, 15);
        EXPECT_TRUE(static_cast<bool>(car->carExplode));
        ASSERT_TRUE(car->playerCollider);
        EXPECT_EQ(&car->playerCollider->Object(), &root);
        EXPECT_TRUE(car->playerCollider->isTrigger);
        EXPECT_FALSE(car->playerCollider->IsEnabled());
        EXPECT_NE(root.GetComponent<BlobShadow>(), nullptr);
        // The rig is a chain of first children: root, carBase, chassis, body. A part inserted
        // ahead of one of them would break the lookups here.
        ASSERT_EQ(car->carBase.Get(), &root.Xform().Child(0)->Object());
        ASSERT_EQ(car->chassis.Get(), &car->carBase->Xform().Child(0)->Object());
        const auto* body = car->chassis->Xform().Child(0)->Object().GetComponent<Renderer>();
        ASSERT_NE(body, nullptr);
        const auto& materials = body->SharedMaterials();
        ASSERT_FALSE(materials.empty());
        // The paint is the last material unless a "Cars_D" detail comes after it. With three
        // materials it is the one at index 1 when the detail is there, and at index 2 when it is
        // not.
        const bool detail = materials.back()->name == "Cars_D";
        const Material* paint =
            detail ? materials[materials.size() - 2].get() : materials.back().get();
        // Shared by every instance of this car, and by no other car.
        const auto* twinBody =
            twin.Xform().Child(0)->Child(0)->Child(0)->Object().GetComponent<Renderer>();
        EXPECT_EQ(twinBody->SharedMaterials()[materials.size() - (detail ? 2 : 1)].get(), paint);
        EXPECT_TRUE(bodies.insert(paint).second);
        // The expected name is built from the material picked above, so this also shows that
        // CarPaint chooses the same slot as this test.
        EXPECT_EQ(CarPaint::BodyMaterial(root)->name, paint->name + " (Instance)");
        ASSERT_GE(car->wheels.size(), 4u);
        for (const auto& w : car->wheels) {
            ASSERT_TRUE(w);
            EXPECT_TRUE(w->Xform().IsChildOf(car->carBase->Xform()));
        }
        std::vector<Renderer*> renderers;
        root.GetComponentsInChildren(renderers, true);
        parts.push_back(renderers.size());
        g.scene.Destroy(&root);
        g.scene.Destroy(&twin);
    }
    // The special cars (41..45) are visibly fancier than any common one (0..19).
    const std::size_t plainest = *std::max_element(parts.begin(), parts.begin() + 20);
    // plainest holds the largest renderer count among cars 0 to 19. If that were 10, each special
    // car would need at least 17. The loop above has filled parts for all 46 cars, or an ASSERT
    // has already ended the test.
    for (std::size_t i = 41; i < 46; ++i)
        EXPECT_GT(parts[i], plainest + 6) << "car " << i;
}

TEST(SceneWiring, HudCameraPoolsAndManagersAreWired) {
    GameSceneFixture g;
    SceneObject& gameView = *g.Ui().gameView;
    // Found by name anywhere in the scene, then checked to lie under gameView, so that they belong
    // to the screen of the match.
    for (const char* name : {"txt-Speed", "txt-Score", "txt-Rank", "txt-fuelValue"}) {
        SceneObject& o = g.Named(name);
        EXPECT_TRUE(o.Xform().IsChildOf(gameView.Xform())) << name;
        EXPECT_NE(o.GetComponent<Text>(), nullptr) << name;
    }
    EXPECT_TRUE(g.Named("img_fuelFill").GetComponent<Image>()->filled);
    EXPECT_NE(g.Named("CameraToggleButton").GetComponent<Button>(), nullptr);
    SceneObject& board = *g.Manager().panel_LeaderBoard;
    EXPECT_EQ(board.name, "panel_LeaderBoard");
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(g.Manager().txt_RankNameText[static_cast<std::size_t>(i)]->Xform().IsChildOf(
            board.Xform()));
        EXPECT_TRUE(g.Manager().txt_RankScoreText[static_cast<std::size_t>(i)]->Xform().IsChildOf(
            board.Xform()));
    }

    SceneObject& rig = g.Named("CameraOrbit");
    // Exactly two views: child 0 and child 1 are the ones the camera button switches between in
    // the next test.
    ASSERT_EQ(rig.Xform().ChildCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(rig.Xform().Child(i)->Object().GetComponent<Camera>(), nullptr);

    struct Pool {
        const char* name;
        int count;
    } pools[] = {{"FuelExploder", 10}, {"SpeedIncreaseEffects", 5}, {"SpeedDecreaseEffects", 5}};
    for (const Pool& p : pools) {
        SceneObject& pool = g.Named(p.name);
        // The exact size matters here, and the effects must all start switched off.
        ASSERT_EQ(pool.Xform().ChildCount(), p.count) << p.name;
        for (const Transform* c : pool.Xform().Children()) {
            EXPECT_NE(c->Object().GetComponent<FuelExplode>(), nullptr);
            EXPECT_FALSE(c->Object().ActiveSelf());
        }
    }

    EXPECT_EQ(DataManager::Instance->gameManager.Get(), &g.Manager().Object());
    EXPECT_EQ(g.Manager().gridPlayer.Get(), GridManager::Instance);
    ASSERT_TRUE(g.Manager().gameMusic);
    EXPECT_TRUE(g.Manager().gameMusic->loop);
    EXPECT_EQ(g.Manager().gameMusic->clip->name, "match_music");
}

TEST(SceneWiring, CameraToggleButtonSwitchesTheViewsOfTheLiveCar) {
    GameSceneFixture g;
    SinglePlayerController* car = g.StartSolo();
    ASSERT_NE(car, nullptr);
    const Transform& rig = g.Named("CameraOrbit").Xform();
    // The first click selects the top view, child 1, and switches child 0 off; the second click
    // brings child 0 back.
    ASSERT_TRUE(g.runner.Click(g.Named("CameraToggleButton")));
    EXPECT_TRUE(car->isCameratopView);
    EXPECT_FALSE(rig.Child(0)->Object().ActiveSelf());
    EXPECT_TRUE(rig.Child(1)->Object().ActiveSelf());
    ASSERT_TRUE(g.runner.Click(g.Named("CameraToggleButton")));
    EXPECT_FALSE(car->isCameratopView);
    EXPECT_TRUE(rig.Child(0)->Object().ActiveSelf());
}

}  // namespace
}  // namespace korvex
