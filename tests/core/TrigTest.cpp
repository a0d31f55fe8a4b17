// The engine's own trigonometry: as accurate as a good C library's float functions, with the C
// library's answers at zeros, infinities and NaN.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "core/math/Mathf.h"

namespace korvex {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// Rounded to the nearest float, as the expected angles below must be.
constexpr float kPiF = 3.14159265358979323846f;

// Distance in units of the last place between a float and the exact value (by double).
double Ulps(float got, double exact) {
    const float nearest = static_cast<float>(exact);
    // The gap to the next float away from zero. At 1.5 it is 2^-23, so a result one float off an
    // exact 1.5 scores 1, while a correctly rounded one scores at most 0.5.
    const double ulp = std::nextafter(std::fabs(nearest), kInf) - std::fabs(nearest);
    return std::fabs(static_cast<double>(got) - exact) / ulp;
}

TEST(Trig, WithinOneUnitInTheLastPlace) {
    // The fixed seed repeats the same inputs on each run with a given standard library.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> angle(-20, 20), unit(-1, 1), coord(-1200, 1200);
    for (int i = 0; i < 50000; ++i) {
        float x = angle(rng);
        // The exponent runs from -36 to 11, so x stays within 20 * 2048 = 40960. The cast comes
        // before the subtraction because rng() is unsigned and a negative result would wrap.
        if (i % 5 == 0) x = std::ldexp(x, static_cast<int>(rng() % 48) - 36);  // tiny to 1e5
        const float y = coord(rng), z = coord(rng), u = unit(rng);
        SCOPED_TRACE(testing::Message() << "x " << x << " u " << u << " y " << y << " z " << z);
        // The argument is widened, not recomputed, so both functions see the same x, and the
        // double result's own error is tiny beside a float's last place.
        ASSERT_LE(Ulps(Mathf::Sin(x), std::sin(static_cast<double>(x))), 1);
        ASSERT_LE(Ulps(Mathf::Cos(x), std::cos(static_cast<double>(x))), 1);
        ASSERT_LE(Ulps(Mathf::Tan(x), std::tan(static_cast<double>(x))), 1);
        ASSERT_LE(Ulps(Mathf::Asin(u), std::asin(static_cast<double>(u))), 1);
        ASSERT_LE(Ulps(Mathf::Acos(u), std::acos(static_cast<double>(u))), 1);
        ASSERT_LE(Ulps(Mathf::Atan2(y, z), std::atan2(static_cast<double>(y), z)), 1);
        // Pairs a value within 1 with an x that may be tiny or large, which gives far more uneven
        // ratios than the two coordinates above.
        ASSERT_LE(Ulps(Mathf::Atan2(u, x), std::atan2(static_cast<double>(u), x)), 1);
        ASSERT_LE(Ulps(Mathf::Hypot(y, z), std::hypot(static_cast<double>(y), z)), 1);
        float s, c;
        Mathf::SinCos(x, s, c);
        // Exact equality: the combined call must give the same floats as the separate ones, not
        // merely close ones.
        ASSERT_EQ(s, Mathf::Sin(x));
        ASSERT_EQ(c, Mathf::Cos(x));
    }
}

TEST(Trig, AnswersAsTheCLibraryAtTheEdges) {
    struct Case {
        const char* what;
        float got;
        float expected;  // NaN: any NaN
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The results are computed while the table is built. Signs of zero matter for atan2, where
    // they choose between 0 and pi. The large hypot case has squares beyond the float range
    // although its answer, 5 * 2^125, fits; with 3e38 twice the answer itself, about 4.2e38, does
    // not fit and becomes infinity.
    const Case cases[] = {
        {"sin 0", Mathf::Sin(0.0f), 0.0f},
        {"sin -0", Mathf::Sin(-0.0f), -0.0f},
        {"cos 0", Mathf::Cos(0.0f), 1.0f},
        {"sin inf", Mathf::Sin(kInf), nan},
        {"cos nan", Mathf::Cos(nan), nan},
        {"tan -inf", Mathf::Tan(-kInf), nan},
        {"asin 1", Mathf::Asin(1), kPiF / 2},
        {"asin -1", Mathf::Asin(-1), -kPiF / 2},
        {"asin -0", Mathf::Asin(-0.0f), -0.0f},
        {"asin past 1", Mathf::Asin(1.0000001f), nan},
        {"acos 1", Mathf::Acos(1), 0.0f},
        {"acos -1", Mathf::Acos(-1), kPiF},
        {"acos past -1", Mathf::Acos(-1.5f), nan},
        {"atan2 +0 +0", Mathf::Atan2(0.0f, 0.0f), 0.0f},
        {"atan2 -0 +0", Mathf::Atan2(-0.0f, 0.0f), -0.0f},
        {"atan2 +0 -0", Mathf::Atan2(0.0f, -0.0f), kPiF},
        {"atan2 -0 -0", Mathf::Atan2(-0.0f, -0.0f), -kPiF},
        {"atan2 +0 -1", Mathf::Atan2(0.0f, -1.0f), kPiF},
        {"atan2 1 0", Mathf::Atan2(1.0f, 0.0f), kPiF / 2},
        {"atan2 -1 -0", Mathf::Atan2(-1.0f, -0.0f), -kPiF / 2},
        {"atan2 inf inf", Mathf::Atan2(kInf, kInf), kPiF / 4},
        {"atan2 -inf -inf", Mathf::Atan2(-kInf, -kInf), -3 * kPiF / 4},
        {"atan2 1 -inf", Mathf::Atan2(1.0f, -kInf), kPiF},
        {"atan2 -1 inf", Mathf::Atan2(-1.0f, kInf), -0.0f},
        {"atan2 inf 5", Mathf::Atan2(kInf, 5.0f), kPiF / 2},
        {"atan2 nan 1", Mathf::Atan2(nan, 1.0f), nan},
        {"hypot inf nan", Mathf::Hypot(kInf, nan), kInf},
        {"hypot nan 1", Mathf::Hypot(nan, 1.0f), nan},
        {"hypot 3 4", Mathf::Hypot(3.0f, -4.0f), 5.0f},
        {"hypot near the largest float",
         Mathf::Hypot(std::ldexp(3.0f, 125), std::ldexp(4.0f, 125)), std::ldexp(5.0f, 125)},
        {"hypot past the largest float", Mathf::Hypot(3e38f, 3e38f), kInf},
    };
    for (const Case& c : cases) {
        // NaN compares unequal even to itself, so it needs its own check.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.what << ": " << c.got;
        } else {
            EXPECT_EQ(c.got, c.expected) << c.what;
            // -0.0 equals 0.0, so without this a lost sign on zero would pass the line above.
            EXPECT_EQ(std::signbit(c.got), std::signbit(c.expected)) << c.what;
        }
    }
}

}  // namespace
}  // namespace korvex
