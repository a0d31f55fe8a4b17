/*
 * Builds scenes of blocks and checks the shape and path each block draws, then where it stands at
 * a given clock time. The movement tests work out the expected place from the block's own start,
 * end and speed, so they hold whatever values were drawn. Position is treated as a function of the
 * clock: some tests set the time and move a block directly, others run frames and let the match
 * manager do it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "arena/Block.h"
#include "core/math/Mathf.h"
#include "core/physics/BoxCollider.h"
#include "core/scene/Scene.h"
#include "match/GameManager.h"
#include "platform/headless/HeadlessRunner.h"

namespace korvex {
namespace {

// Compares by straight-line distance, with the tolerance itself still counting as near, so
// rounding in the float arithmetic doesn't fail a check.
bool Near(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    return Vec3::Distance(a, b) <= eps;
}

// Blocks at scattered scene places, with the match manager that slides them.
class BlockScene {
public:
    // Must stay the first member: members are initialised in declaration order, and the two below
    // are built from this scene.
    Scene scene{SceneConfig{nullptr, 7}};
    RunningSceneScope running{scene};
    HeadlessRunner runner{scene};
    GameManager* manager = nullptr;
    std::vector<Block*> blocks;

    explicit BlockScene(int count) {
        scene.BeginBuild();
        manager = &scene.CreateObject("GameManager").AddComponent<GameManager>();
        for (int i = 0; i < count; ++i) {
            SceneObject& b = scene.CreateObject("Block" + std::to_string(i));
            b.tag = "Obstacles";
            // Gives each block its own place, so a mix-up between blocks would show; block 2
            // stands at (114, 1.5, 294).
            b.Xform().SetPosition({100.0f + 7.0f * static_cast<float>(i), 1.5f,
                                   300.0f - 3.0f * static_cast<float>(i)});
            b.AddComponent<BoxCollider>();
            blocks.push_back(&b.AddComponent<Block>());
            manager->blocks.emplace_back(*blocks.back());
        }
        scene.EndBuild();
        // Tests read the drawn values only after this first frame.
        runner.Frames(1);
    }
};

// The engine takes a quaternion by its direction; the all-zero one has none and is no rotation.
TEST(Block, TiltQuaternionIsAHalfTurnAboutItsDirectionAndZeroIsNone) {
    struct Case {
        Quat drawn;
        // Left at zero for the case that expects no rotation.
        Vec3 axis;
    } cases[] = {{{0, 0, 0, 0}, {}},
                 {{3, 0, 0, 0}, {1, 0, 0}},
                 {{10, 20, 30, 0}, {1, 2, 3}},
                 {{89, 89, 89, 0}, {1, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.drawn);
        Scene scene;
        Transform& t = scene.CreateObject("block").Xform();
        t.SetLocalRotation(c.drawn);
        if (c.axis == Vec3{}) {
            EXPECT_EQ(t.LocalRotation(), Quat::Identity());
            continue;
        }
        const Vec3 axis = c.axis.Normalized();
        // A rotation leaves its own axis unchanged, but so does no rotation at all; the
        // perpendicular vector below tells the two apart.
        EXPECT_TRUE(Near(t.LocalRotation() * axis, axis));
        // Crossing with up gives a perpendicular unless the axis is nearly vertical, where the
        // product would shrink towards zero, so right takes over there.
        const Vec3 across =
            Vec3::Cross(axis, std::fabs(axis.y) < 0.9f ? Vec3::Up() : Vec3::Right()).Normalized();
        EXPECT_TRUE(Near(t.LocalRotation() * across, -across));
    }
}

// The draws are whole numbers over their full ranges: size 5..9, tilt components 0..89,
// half-length 5..19, speed 1 or 2, either axis and either direction.
TEST(Block, SetUpDrawsShapeAndPathOverTheirWholeRanges) {
    // Enough blocks for the rarer values, such as the shortest and longest paths, to turn up.
    BlockScene s(400);
    std::set<float> sizes, halfLengths, speeds;
    std::set<int> axisAndDirection;
    for (Block* b : s.blocks) {
        const Vec3 scale = b->Xform().LocalScale();
        for (float v : {scale.x, scale.y, scale.z}) {
            EXPECT_EQ(v, std::floor(v));
            sizes.insert(v);
        }
        EXPECT_EQ(b->Xform().LocalRotation().w, 0) << "a half turn, or none";
        const Vec3 p = b->OriginalPosition();
        const Vec3 toStart = b->StartPos() - p;
        // Start and end lie opposite each other, with the scene place in the middle.
        EXPECT_TRUE(Near(b->EndPos() - p, -toStart));
        EXPECT_EQ(toStart.y, 0);
        EXPECT_TRUE(toStart.x == 0 || toStart.z == 0);
        // One of the two terms is zero, so the sum is the half-length.
        const float d = std::fabs(toStart.x) + std::fabs(toStart.z);
        EXPECT_NEAR(d, std::round(d), 1e-3f);
        halfLengths.insert(std::round(d));
        speeds.insert(b->Speed());
        // Codes the start side as 0 for +x, 1 for -x, 2 for +z and 3 for -z; an offset of (0, 0,
        // -7) gives 2 + 1 = 3.
        axisAndDirection.insert((toStart.x != 0 ? 0 : 2) + ((toStart.x + toStart.z) > 0 ? 0 : 1));
    }
    EXPECT_EQ(*sizes.begin(), 5);
    EXPECT_EQ(*sizes.rbegin(), 9);
    EXPECT_EQ(sizes.size(), 5u);
    EXPECT_EQ(*halfLengths.begin(), 5);
    EXPECT_EQ(*halfLengths.rbegin(), 19);
    EXPECT_EQ(speeds, (std::set<float>{1, 2}));
    EXPECT_EQ(axisAndDirection.size(), 4u);  // +x, -x, +z, -z starts all occur
}

TEST(Block, SlidesAlongItsPathByTheGameClock) {
    BlockScene s(40);
    struct Case {
        float t;         // times 1 / speed
        float fraction;  // of the way from startPos to endPos
    } cases[] = {{0, 0}, {0.25f, 0.25f}, {0.5f, 0.5f}, {1, 1}, {1.5f, 0.5f}, {2, 0}};
    std::set<float> speedsSeen;
    for (Block* b : s.blocks) {
        speedsSeen.insert(b->Speed());
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "speed " << b->Speed() << " at " << c.t << " / speed");
            // Dividing by the speed puts fast and slow blocks at the same point of their path: for
            // t = 1.5 at speed 2 the clock reads 0.75, and the block is half way back.
            s.scene.GetTime().time = c.t / b->Speed();
            b->SinglePlayerMovement();
            const Vec3 want = b->StartPos() + (b->EndPos() - b->StartPos()) * c.fraction;
            EXPECT_TRUE(Near(b->Xform().Position(), want))
                << b->Xform().Position() << " vs " << want;
        }
        // Half way through the first leg it passes its scene place.
        s.scene.GetTime().time = 0.5 / b->Speed();
        b->SinglePlayerMovement();
        EXPECT_TRUE(Near(b->Xform().Position(), b->OriginalPosition()));
    }
    // Without both speeds among the blocks, the scaling by speed would be only partly tested.
    EXPECT_EQ(speedsSeen.size(), 2u);
}

TEST(Block, MatchManagerSlidesBlocksEveryFrameOutsideOnlineMatches) {
    BlockScene s(20);
    s.runner.Frames(37);
    // Read after the last frame, so it is the time the blocks were last moved to.
    const float t = s.scene.GetTime().TimeSinceStart();
    for (Block* b : s.blocks) {
        const Vec3 want =
            b->StartPos() + (b->EndPos() - b->StartPos()) * Mathf::PingPong(t * b->Speed(), 1);
        EXPECT_TRUE(Near(b->Xform().Position(), want));
    }
}

TEST(Block, OnlinePositionIsTheScenePlaceAndStays) {
    BlockScene s(20);
    s.runner.Frames(13);
    s.manager->isMultiplayerGame = true;
    // Called once only; the frames that follow must leave the blocks alone while the flag is set.
    for (Block* b : s.blocks)
        b->MultiplayerPosition();
    s.runner.Frames(20);
    for (Block* b : s.blocks)
        EXPECT_EQ(b->Xform().Position(), b->OriginalPosition());
    // Back outside the online match it jumps to its clock place.
    s.manager->isMultiplayerGame = false;
    // One frame is enough because the place comes from the clock, not from steps added up since
    // the block stopped.
    s.runner.Frames(1);
    const float t = s.scene.GetTime().TimeSinceStart();
    for (Block* b : s.blocks) {
        const Vec3 want =
            b->StartPos() + (b->EndPos() - b->StartPos()) * Mathf::PingPong(t * b->Speed(), 1);
        EXPECT_TRUE(Near(b->Xform().Position(), want));
    }
}

}  // namespace
}  // namespace korvex
