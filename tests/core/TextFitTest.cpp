#include "core/ui/TextFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace korvex {
namespace {

// A text of `chars` glyphs whose widths snap to whole pixels, with a fixed side bearing, so it
// does not grow exactly in proportion to its size.
TextFit::Measure Glyphs(int chars) {
    return [chars](int size) {
        const float glyph = std::ceil(0.62f * static_cast<float>(size));
        return Vec2{glyph * static_cast<float>(chars) + 3,
                    std::ceil(1.17f * static_cast<float>(size))};
    };
}

// The answer by trying every size from the largest down.
int LargestFitting(int size, int minSize, Vec2 box, const TextFit::Measure& m) {
    for (int s = size; s > minSize; --s) {
        const Vec2 v = m(s);
        if (v.x <= box.x && v.y <= box.y) return s;
    }
    return minSize;
}

TEST(TextFit, TheLargestSizeThatFitsTheBoxAndNeverBelowTheMinimum) {
    struct Case {
        int chars, size, minSize;
        Vec2 box;
    };
    const Case cases[] = {
        {5, 30, 10, {400, 60}},   // fits as it is
        {12, 26, 10, {202, 56}},  // a long label on a bottom-row button: narrower
        {12, 26, 10, {202, 20}},  // too low: the height decides
        {40, 28, 10, {120, 40}},  // even the minimum is too wide: the minimum
        {3, 92, 10, {150, 200}},  // far too large
        {7, 12, 12, {10, 10}},    // the minimum is the size
        {7, 9, 12, {10, 10}},     // a minimum above the size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chars) + " glyphs at " + std::to_string(c.size) + " in " +
                     std::to_string(c.box.x) + "x" + std::to_string(c.box.y));
        const auto m = Glyphs(c.chars);
        const int fitted = TextFit::FitFontSize(c.size, c.minSize, c.box, m);
        EXPECT_EQ(fitted, LargestFitting(c.size, std::min(c.minSize, c.size), c.box, m));
        EXPECT_LE(fitted, c.size);
    }
    // Every width from very narrow to wide enough, against the brute-force answer.
    for (float width = 20; width <= 420; width += 7) {
        const auto m = Glyphs(12);
        EXPECT_EQ(TextFit::FitFontSize(40, 8, {width, 60}, m),
                  LargestFitting(40, 8, {width, 60}, m))
            << width;
    }
}

}  // namespace
}  // namespace korvex
