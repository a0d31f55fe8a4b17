/*
 * Checks the triangle lists that FillGeometry::Triangles builds for a partly filled image in the
 * unit square, where y grows downward. Area shows how much of the square is filled, and Covers
 * shows where, by probing single points. Both read the list as three vertices per triangle, and
 * the tests need the two together, since a fill of the right size could still start from the wrong
 * side.
 */
#include "platform/gl/FillGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvex {
namespace {

using Method = Image::FillMethod;

float Area(const std::vector<Vec2>& t) {
    float a = 0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        // Half the absolute cross product, so winding does not matter. Overlapping triangles would
        // be counted twice and push the sum past the expected share.
        a += std::fabs((t[i + 1].x - t[i].x) * (t[i + 2].y - t[i].y) -
                       (t[i + 2].x - t[i].x) * (t[i + 1].y - t[i].y)) *
             0.5f;
    }
    return a;
}

bool Covers(const std::vector<Vec2>& t, Vec2 p) {
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        auto side = [&](Vec2 a, Vec2 b) {
            return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        };
        float d0 = side(t[i], t[i + 1]), d1 = side(t[i + 1], t[i + 2]), d2 = side(t[i + 2], t[i]);
        bool neg = d0 < 0 || d1 < 0 || d2<0, pos = d0> 0 || d1 > 0 || d2 > 0;
        // A point is outside when the three edge tests disagree in sign. Zeros count for neither
        // side, so points on an edge are covered and either winding works.
        if (!(neg && pos)) return true;
    }
    return false;
}

// A point at `degrees` clockwise from straight down, near the rim of the unit square.
Vec2 AtAngle(float degrees) {
    float a = degrees * 3.14159265f / 180.0f;
    // 0 degrees gives (0.5, 0.9) and 90 gives (0.1, 0.5), the left side, which is clockwise on a
    // y-down screen.
    return {0.5f - 0.4f * std::sin(a), 0.5f + 0.4f * std::cos(a)};
}

TEST(FillGeometry, LinearFillsCoverTheirShareFromTheirOrigin) {
    struct Case {
        Method method;
        float amount;
        Vec2 inside, outside;
    };
    const Case cases[] = {
        {Method::Horizontal, 0.3f, {0.25f, 0.5f}, {0.35f, 0.5f}},  // from the left
        {Method::Horizontal, 1.0f, {0.99f, 0.01f}, {1.5f, 0.5f}},
        {Method::Vertical, 0.4f, {0.5f, 0.65f}, {0.5f, 0.55f}},  // from the bottom
        {Method::Vertical, 0.75f, {0.1f, 0.3f}, {0.1f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " " + std::to_string(c.amount));
        auto t = FillGeometry::Triangles(true, c.method, c.amount);
        EXPECT_NEAR(Area(t), c.amount, 1e-5f);
        EXPECT_TRUE(Covers(t, c.inside));
        EXPECT_FALSE(Covers(t, c.outside));
    }
}

TEST(FillGeometry, RadialFillSweepsClockwiseFromTheBottom) {
    for (float amount : {0.1f, 0.125f, 0.3f, 0.5f, 0.62f, 0.9f, 1.0f}) {
        SCOPED_TRACE(amount);
        auto t = FillGeometry::Triangles(true, Method::Radial360, amount);
        float end = amount * 360;
        for (float deg = 2; deg < 360; deg += 4) {
            // Points within 3 degrees of the edge are skipped because rounding could decide them.
            // For 0.125 the edge is at 45, so 42 is still tested and 46 is not.
            if (std::fabs(deg - end) < 3) continue;
            EXPECT_EQ(Covers(t, AtAngle(deg)), deg < end) << "at " << deg << " degrees";
        }
    }
    EXPECT_NEAR(Area(FillGeometry::Triangles(true, Method::Radial360, 1)), 1.0f, 1e-5f);
    EXPECT_NEAR(Area(FillGeometry::Triangles(true, Method::Radial360, 0.5f)), 0.5f, 1e-5f);
}

TEST(FillGeometry, EmptyAndUnfilledAndOutOfRangeAmounts) {
    for (Method m : {Method::Horizontal, Method::Vertical, Method::Radial360}) {
        EXPECT_TRUE(FillGeometry::Triangles(true, m, 0).empty());
        EXPECT_TRUE(FillGeometry::Triangles(true, m, -0.5f).empty());
        EXPECT_NEAR(Area(FillGeometry::Triangles(true, m, 1.7f)), 1.0f, 1e-5f);
        // Not a filled image: the amount is ignored.
        EXPECT_NEAR(Area(FillGeometry::Triangles(false, m, 0.2f)), 1.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace korvex
