// Floats as text: the engine's own formatting must write exactly what the standard library's
// shortest std::to_chars writes (state lines and saved files read the same on every toolchain),
// and its reading takes decimal numbers only.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/services/FloatText.h"

namespace korvex {
namespace {

// Takes the expected text from std::to_chars. T picks the overload, and so the digits: 0.3f gives
// "0.3" as a float, but widened to double it would give "0.30000001192092896".
template <class T>
std::string Library(T v) {
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    EXPECT_EQ(ec, std::errc());
    // to_chars writes no terminator, so the returned end pointer bounds the string.
    return std::string(buf, end);
}

TEST(FloatText, WritesWhatToCharsWritesForTheHardCases) {
    // With no format given, to_chars takes the shorter of fixed and scientific, and fixed on a
    // tie: 0.001 stays "0.001" (five characters each way), while 0.0001 becomes "1e-04". Other
    // entries sit on edges of the type: 9007199254740993.0 is 2^53 + 1, which no double holds, so
    // it rounds to 2^53.
    const double doubles[] = {
        0.0, -0.0, 1, -1, 0.1, 0.001, 0.0001, 100, 1e15, 1e16, 1.5e16, 1e21, 1e22, 1e23,
        123456789012345680.0, std::ldexp(1.0, 60), std::ldexp(1.0, 53), std::ldexp(1.0, 53) - 1,
        9007199254740993.0, 5e-324, 2.2250738585072014e-308, 2.2250738585072009e-308,
        std::numeric_limits<double>::max(), 1.0 / 3, 2.0 / 3, 299792458, 5.066666666666654,
        1.0666666666666678, 0.30000000000000004, 1e-7, 9.999999999999999e22};
    for (double d : doubles) {
        EXPECT_EQ(FloatText::Shortest(d), Library(d)) << d;
    }
    const float floats[] = {0.0f,          -0.0f,        1e-45f,         1.17549435e-38f,
                            3.40282347e38f, 16777216.0f, 16777217.0f,    3e10f,
                            0.3f,          123456792.0f, 1e9f,           223.9002f,
                            210.00005f,    69.99974f,    std::ldexp(1.0f, 60), 1e-4f,
                            0.001f,        9.999999e-5f, 7.038531e-26f, 2.5f};
    for (float f : floats) {
        EXPECT_EQ(FloatText::Shortest(f), Library(f)) << f;
    }
    // Infinities and NaN have a text but no way back: Parse refuses "inf" and "nan".
    EXPECT_EQ(FloatText::Shortest(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(FloatText::Shortest(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(FloatText::Shortest(std::numeric_limits<double>::quiet_NaN()), "nan");
}

// Random bit patterns cover every exponent; values like the game's (positions, times, speeds)
// cover the digits its state lines have.
TEST(FloatText, WritesWhatToCharsWritesForRandomValues) {
    // The fixed seed brings a failing bit pattern up again on the next run.
    std::mt19937_64 rng(2024);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        const auto low = static_cast<std::uint32_t>(bits);
        float f;
        std::memcpy(&f, &low, sizeof f);
        // An exponent field of all ones means infinity or NaN; such patterns are skipped, for the
        // float below as well.
        if (std::isfinite(d)) {
            ASSERT_EQ(FloatText::Shortest(d), Library(d)) << bits;
        }
        if (std::isfinite(f)) {
            ASSERT_EQ(FloatText::Shortest(f), Library(f)) << low;
        }

        // The divisor runs from 1 to 999, so it is never zero.
        const float game = static_cast<float>(rng() % 2000000) / static_cast<float>(1 + rng() % 999);
        ASSERT_EQ(FloatText::Shortest(game), Library(game));
        // Whole frame counts at 60 a second, many with endless decimals: 100 frames give
        // 1.6666666666666667.
        const double time = static_cast<double>(rng() % 100000) / 60.0;
        ASSERT_EQ(FloatText::Shortest(time), Library(time));
    }
}

TEST(FloatText, ReadsDecimalNumbersAndNothingElse) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // At least one digit must stand beside the point, and a plus sign may lead only the exponent.
    // Values out of range are refused at both ends (1e400, 1e-400), but the subnormal 4e-320 is
    // still read.
    const Case cases[] = {
        {"0", true, 0},
        {"-0", true, -0.0},
        {"12", true, 12},
        {"00012", true, 12},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"-2.25", true, -2.25},
        {"1e5", true, 1e5},
        {"1E+5", true, 1e5},
        {"25e-1", true, 2.5},
        {"0.000001", true, 1e-6},
        {"4e-320", true, 4e-320},
        {"1.7976931348623157e308", true, 1.7976931348623157e308},
        {"", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"-.", false, 0},
        {"+1", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"e5", false, 0},
        {"1.2.3", false, 0},
        {"--1", false, 0},
        {"0x10", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"1e400", false, 0},
        {"-1e400", false, 0},
        {"1e-400", false, 0},
    };
    for (const Case& c : cases) {
        const std::optional<double> v = FloatText::Parse(c.text);
        // The assertion must come first: it leaves the test on a mismatch, so an empty optional is
        // never dereferenced.
        ASSERT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(*v, c.value) << c.text;
            // -0.0 == 0.0 holds, so only the sign bit tells "-0" from "0".
            EXPECT_EQ(std::signbit(*v), std::signbit(c.value)) << c.text;
        }
    }
    // The explicit length keeps the NUL in the string; a plain literal would end at "1" and parse.
    EXPECT_FALSE(FloatText::Parse(std::string("1\0", 2)).has_value()) << "an embedded NUL";
}

TEST(FloatText, WhatItWritesReadsBackExactly) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 5000; ++i) {
        const std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) continue;
        // The shortest text has just enough digits to single out one double, so a reader that
        // rounds to a neighbour fails here.
        const std::optional<double> back = FloatText::Parse(FloatText::Shortest(d));
        ASSERT_TRUE(back.has_value()) << FloatText::Shortest(d);
        EXPECT_EQ(*back, d) << FloatText::Shortest(d);
    }
}

}  // namespace
}  // namespace korvex
