/*
 * Pins down the conventions and edge cases of the vector, quaternion and angle functions that the
 * rest of the engine builds on. The cases cover the sense and order of Euler rotations,
 * interpolation that clamps its fraction and takes the short way round, and transforms between
 * parent and child. Most compare a call with a value worked out by hand, within a tolerance where
 * rounding is expected and by equality where a result must land on its target. The last test
 * instead holds AngleLimit against Vec3::Angle over edge cases and seeded random pairs, where the
 * two must agree every time.
 */
#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "core/math/AngleLimit.h"
#include "core/math/Mathf.h"
#include "core/math/Quat.h"
#include "core/scene/Scene.h"
#include "core/services/Random.h"

namespace korvex {
namespace {

// Compares each component on its own, so a failure names the axis. It is reported from in here,
// not from the caller, which is why callers that loop add a SCOPED_TRACE.
void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(EulerConvention, PositiveYawTurnsForwardToTheRight) {
    ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());
    ExpectNear(Quat::Euler(0, -90, 0) * Vec3::Forward(), -Vec3::Right());
    // Positive pitch dips the nose.
    ExpectNear(Quat::Euler(90, 0, 0) * Vec3::Forward(), -Vec3::Up());
}

TEST(EulerConvention, AppliesZThenXThenY) {
    // A quaternion product applies its rightmost factor first: 10 degrees about forward, then 20
    // about right, then 30 about up.
    Quat composed = Quat::AngleAxis(30, Vec3::Up()) * Quat::AngleAxis(20, Vec3::Right()) *
                    Quat::AngleAxis(10, Vec3::Forward());
    Quat e = Quat::Euler(20, 30, 10);
    // q and -q are the same rotation, so a dot product of either 1 or -1 counts as equal.
    EXPECT_NEAR(std::fabs(Quat::Dot(composed, e)), 1.0f, 1e-6f);
}

TEST(EulerConvention, ReadBackIsNormalisedToZeroTo360) {
    struct Case {
        Vec3 in;
        Vec3 out;
    };
    const Case cases[] = {
        {{0, -90, 0}, {0, 270, 0}},       {{0, 360, 0}, {0, 0, 0}},  {{0, 725, 0}, {0, 5, 0}},
        {{-10, 0, 0}, {350, 0, 0}},       {{0, 0, -3}, {0, 0, 357}}, {{20, 30, 40}, {20, 30, 40}},
        {{0, 179.5f, 0}, {0, 179.5f, 0}},
    };
    for (const auto& c : cases) {
        Vec3 e = Quat::Euler(c.in).EulerAngles();
        SCOPED_TRACE(::testing::Message() << "in " << c.in << " got " << e);
        // The range is half open. A full turn has to read as 0: neither 360 nor a value just below
        // it would pass both this check and the comparison after it.
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        ExpectNear(e, c.out, 2e-3f);
    }
}

TEST(Interpolation, FractionsAreClampedAndOneLandsExactlyOnTheTarget) {
    Quat a = Quat::Euler(0, 10, 0);
    Quat b = Quat::Euler(0, 50, 0);
    EXPECT_EQ(Quat::Slerp(a, b, 1.0f), b);
    EXPECT_EQ(Quat::Slerp(a, b, 7.5f), b);
    EXPECT_EQ(Quat::Slerp(a, b, 0.0f), a);
    EXPECT_EQ(Quat::Slerp(a, b, -2.0f), a);
    EXPECT_NEAR(Quat::Slerp(a, b, 0.5f).EulerAngles().y, 30.0f, 1e-3f);
    // The short way round: from 350 to 10 passes through 0.
    EXPECT_NEAR(Quat::Slerp(Quat::Euler(0, 350, 0), Quat::Euler(0, 10, 0), 0.5f).EulerAngles().y,
                0.0f, 1e-3f);
    // The fraction 3 is clamped to 1; unclamped, the colour would run past black.
    EXPECT_EQ(Color::Lerp(Color::Clear(), Color::Black(), 3.0f), Color::Black());
    EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {2, 4, 6}, 1.5f), (Vec3{2, 4, 6}));
}

TEST(Interpolation, ShortestWayAngles) {
    struct Case {
        float current, target, fraction, expected;
    };
    // The result is the current angle plus the fraction of the shortest difference, and it isn't
    // wrapped. From 357 to 5 the difference is +8, giving 365, or 361 at one half; from 10 to 350
    // it is -20, giving -10.
    const Case cases[] = {
        {357, 5, 1, 365},  // up through 0, not down through 180
        {357, 5, 0.5f, 361}, {10, 350, 1, -10},
        {0, 180, 1, 180},  // exactly half a turn goes the positive way
        {0, -180, 1, 180},   {90, 90, 1, 90},
        {0, 90, 2, 90},  // fraction clamped
        {0, 90, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::LerpAngle(c.current, c.target, c.fraction), c.expected, 1e-4f)
            << c.current << " -> " << c.target << " by " << c.fraction;
    }
    EXPECT_NEAR(Mathf::DeltaAngle(357, 5), 8, 1e-5f);
    EXPECT_NEAR(Mathf::DeltaAngle(5, 357), -8, 1e-5f);
}

TEST(Interpolation, PingPongAndMoveTowards) {
    struct Case {
        float t, expected;
    };
    // With length 1 the value rises for one unit and falls for the next, repeating every 2: 3.5 is
    // 1.5 into its period, so it reads 2 - 1.5 = 0.5.
    for (const auto& c : {Case{0, 0}, Case{0.25f, 0.25f}, Case{1, 1}, Case{1.5f, 0.5f}, Case{2, 0},
                          Case{3.5f, 0.5f}}) {
        EXPECT_NEAR(Mathf::PingPong(c.t, 1), c.expected, 1e-6f) << c.t;
    }
    EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), (Vec3{3, 0, 0}));
    EXPECT_EQ(Vec3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), (Vec3{1, 0, 0}));
    Quat from = Quat::Identity();
    Quat to = Quat::Euler(0, 90, 0);
    EXPECT_NEAR(Quat::Angle(Quat::RotateTowards(from, to, 30), from), 30, 1e-2f);
    // The 120 degree step is larger than the 90 that remain, so it stops on the target instead of
    // turning past it.
    EXPECT_EQ(Quat::RotateTowards(from, to, 120), to);
}

TEST(Interpolation, SmoothDampIsCriticallyDampedWithoutOvershoot) {
    Vec3 pos{0, 0, 0};
    Vec3 velocity;
    const Vec3 target{10, 0, 0};
    float previous = 0;
    for (int i = 0; i < 600; ++i) {
        // SmoothDamp updates velocity in place, and the same variable must be passed each frame
        // for the motion to stay continuous. The 600 frames last 10 seconds, fifty times the 0.2
        // smoothing time, so the position has settled by the end.
        pos = Mathf::SmoothDamp(pos, target, velocity, 0.2f, 1.0f / 60);
        EXPECT_LE(pos.x, 10.0f);
        EXPECT_GE(pos.x, previous);
        previous = pos.x;
    }
    EXPECT_NEAR(pos.x, 10.0f, 1e-3f);
    // About 63% of the way after one smoothing time's worth of... the curve is fast but not
    // instant.
    Vec3 v2;
    // A single step of a quarter of the smoothing time has to move, but by less than half the
    // distance.
    Vec3 p2 = Mathf::SmoothDamp({0, 0, 0}, target, v2, 0.2f, 0.05f);
    EXPECT_GT(p2.x, 0.0f);
    EXPECT_LT(p2.x, 5.0f);
    EXPECT_GT(v2.x, 0.0f);
}

TEST(Geometry, LookRotationAngleAndLocalFrame) {
    Quat q = Quat::LookRotation({1, 0, 0});
    ExpectNear(q * Vec3::Forward(), {1, 0, 0});
    ExpectNear(q * Vec3::Up(), {0, 1, 0});
    EXPECT_NEAR(Vec3::Angle({1, 0, 0}, {0, 0, 1}), 90, 1e-4f);
    EXPECT_NEAR(Vec3::Angle({1, 0, 0}, {-1, 0, 0}), 180, 1e-3f);

    Scene scene;
    SceneObject& parent = scene.CreateObject("parent");
    parent.Xform().SetPosition({10, 0, 0});
    parent.Xform().SetEulerAngles({0, 90, 0});
    parent.Xform().SetLocalScale({2, 2, 2});
    SceneObject& child = scene.CreateObject("child", &parent);
    child.Xform().SetLocalPosition({0, 0, 1});
    // Scale comes first, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), the yaw turns
    // that to (2, 0, 0), and the parent's position makes it (12, 0, 0).
    ExpectNear(child.Xform().Position(), {12, 0, 0});
    ExpectNear(parent.Xform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    ExpectNear(child.Xform().Forward(), {1, 0, 0});
    // Re-parenting keeps the world position when asked.
    child.Xform().SetParent(nullptr, true);
    ExpectNear(child.Xform().Position(), {12, 0, 0});
    EXPECT_NEAR(child.Xform().EulerAngles().y, 90, 1e-3f);
}

TEST(Geometry, AZeroQuaternionIsStoredAsNoRotation) {
    Scene scene;
    SceneObject& o = scene.CreateObject("block");
    o.Xform().SetLocalRotation(Quat{0, 0, 0, 0});
    EXPECT_EQ(o.Xform().LocalRotation(), Quat::Identity());
    // An unnormalised quaternion is taken by its direction: (1, 2, 2, 0) is a half turn.
    o.Xform().SetLocalRotation(Quat{1, 2, 2, 0});
    // Its length is 3 and its w, the cosine of half the angle, is 0, which makes 180 degrees about
    // (1, 2, 2) / 3. A rotation leaves its own axis where it is, so the axis serves as the check.
    Vec3 axis = Vec3{1, 2, 2}.Normalized();
    ExpectNear(o.Xform().LocalRotation() * axis, axis);
    EXPECT_NEAR(Quat::Angle(o.Xform().LocalRotation(), Quat::Identity()), 180, 1e-3f);
}

// The limit must decide as the angle does, bit for bit: a bot's steering hangs on it, and one
// frame decided otherwise sends the whole match another way. Directions a hair either side of the
// limit, long and short ones, zero ones and limits the cosine cannot tell apart.
TEST(AngleLimit, DecidesExactlyAsTheAngleDoes) {
    // The odd limits have plain answers under the > comparison: every angle exceeds -5, none
    // exceeds 200, and nothing compares greater than NaN.
    const float limits[] = {0,   1e-3f,  30,  45, 89.99f, 90,
                            135, 179.9f, 180, -5, 200,    std::numeric_limits<float>::quiet_NaN()};
    const float offsets[] = {-1e-1f, -1e-3f, -1e-5f, -1e-6f, 0, 1e-6f, 1e-5f, 1e-3f, 1e-1f};
    const float lengths[] = {1e-3f, 1, 1234};
    // A fixed seed gives the same pairs in each run, so a failure can be repeated.
    Random rng(11);
    for (float degrees : limits) {
        SCOPED_TRACE(degrees);
        const AngleLimit limit(degrees);
        std::vector<std::pair<Vec3, Vec3>> pairs = {{Vec3::Zero(), Vec3::Forward()},
                                                    {Vec3::Forward(), Vec3::Zero()},
                                                    {Vec3::Forward(), Vec3::Forward()},
                                                    {Vec3::Forward(), -Vec3::Forward()}};
        const Vec3 from = Vec3{0.3f, -0.2f, 1}.Normalized();
        // The axis is perpendicular to from, so turning about it by some angle opens just that
        // angle between the two vectors. About a slanted axis the angle would be smaller and would
        // miss the limit.
        const Vec3 axis = Vec3::Cross(from, Vec3::Up()).Normalized();
        for (float offset : offsets) {
            for (float length : lengths) {
                // The second vector is twice as long as the first, so neither unit nor equal
                // lengths can be taken for granted. Past a half turn the angle folds back: 180 +
                // 0.1 leaves the vectors 179.9 apart.
                pairs.push_back(
                    {from * length, Quat::AngleAxis(degrees + offset, axis) * from * (2 * length)});
            }
        }
        for (int i = 0; i < 2000; ++i) {
            auto any = [&rng] {
                return Vec3{rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
            };
            pairs.push_back({any(), any()});
        }
        // Vec3::Angle is the reference here, so a change to its rounding has to be matched in
        // AngleLimit. ASSERT ends the test at the first pair that differs and prints it.
        for (const auto& [a, b] : pairs)
            ASSERT_EQ(limit.ExceededBy(a, b), Vec3::Angle(a, b) > degrees) << a << " " << b;
    }
}

}  // namespace
}  // namespace korvex
