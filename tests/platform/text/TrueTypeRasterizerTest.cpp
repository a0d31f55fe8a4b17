// Text drawn by stb_truetype from the DejaVu fonts: sizes agree with the measure, lines wrap and
// align, bad fonts are refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/text/TrueTypeRasterizer.h"

namespace korvex {
namespace {

// As the fonts are loaded in SetUp, a missing font file fails there with its error, before a test
// uses text_.
class TrueTypeText : public testing::Test {
protected:
    void SetUp() override {
        auto made = TrueTypeRasterizer::FromFiles(TrueTypeRasterizer::kRegularPath,
                                                  TrueTypeRasterizer::kBoldPath);
        ASSERT_TRUE(made) << made.error();
        text_ = std::move(*made);
    }

    // The columns that hold ink, first and last; -1 when there is none.
    static std::pair<int, int> InkColumns(const TextBitmap& b, int rowFrom, int rowTo) {
        int first = -1, last = -1;
        for (int x = 0; x < b.width; ++x) {
            for (int y = rowFrom; y < rowTo; ++y) {
                // The bitmap is stored row by row with one byte a pixel, so pixel (x, y) is at y *
                // width + x.
                if (b.coverage[static_cast<std::size_t>(y * b.width + x)] > 128) {
                    if (first < 0) first = x;
                    last = x;
                    // One dark pixel is enough for a column. Columns are visited from left to
                    // right, so last ends up as the rightmost one.
                    break;
                }
            }
        }
        return {first, last};
    }

    std::unique_ptr<TrueTypeRasterizer> text_;
};

TEST_F(TrueTypeText, TheBitmapHasTheMeasuredSizeAndInkInside) {
    for (bool bold : {false, true}) {
        for (int size : {12, 24, 48}) {
            const Vec2 m = text_->Measure("Speed : 15.0", size, bold);
            // The fourth field is the wrap width, where 0 means no wrapping, and the fifth is the
            // alignment. Measure takes neither, so the sizes can be compared only without
            // wrapping.
            const auto b = text_->Rasterize({"Speed : 15.0", size, bold, 0, 1});
            ASSERT_TRUE(b);
            EXPECT_EQ(b->width, static_cast<int>(m.x)) << size << bold;
            EXPECT_EQ(b->height, static_cast<int>(m.y)) << size << bold;
            EXPECT_GT(m.y, size) << "a line is taller than its em";
            EXPECT_LT(m.y, 1.5f * static_cast<float>(size));
            const auto [first, last] = InkColumns(*b, 0, b->height);
            // A quarter of the size is left for the blank space beside the letters: at size 24 the
            // ink must start by column 6 and reach at least column width - 6.
            EXPECT_LE(first, size / 4) << "ink starts at the left";
            EXPECT_GE(last, b->width - size / 4) << "and ends at the right";
        }
    }
    EXPECT_GT(text_->Measure("WWW", 30, true).x, text_->Measure("WWW", 30, false).x);
    EXPECT_GT(text_->Measure("WWW", 30, false).x, text_->Measure("iii", 30, false).x);
}

TEST_F(TrueTypeText, LinesBreakAtNewlinesAndWrapAtSpaces) {
    const Vec2 one = text_->Measure("PLAY", 20, false);
    const Vec2 two = text_->Measure("PLAY\nONLINE", 20, false);
    const float skip = two.y - one.y;
    EXPECT_GT(skip, one.y * 0.9f);
    // Three lines are one line height and two skips, not three heights, because the skip may
    // differ from the height.
    EXPECT_EQ(text_->Measure("A\nB\nC", 20, false).y, one.y + 2 * skip);

    // Wrapped at about a word's width: one line a word, the widest word's width.
    const int wrap = static_cast<int>(text_->Measure("garage", 20, false).x) + 2;
    const auto b = text_->Rasterize({"the garage cars", 20, false, wrap, 0});
    ASSERT_TRUE(b);
    EXPECT_EQ(b->height, static_cast<int>(one.y + 2 * skip));
    EXPECT_LE(b->width, wrap);
    // A word wider than the width is broken between its letters.
    const auto broken = text_->Rasterize({"achievements", 20, false, 30, 0});
    ASSERT_TRUE(broken);
    EXPECT_LE(broken->width, 30);
    // The word has no space to break at, so it must be split into at least three lines to stay
    // within 30 pixels.
    EXPECT_GE(broken->height, static_cast<int>(one.y + 2 * skip));
}

TEST_F(TrueTypeText, ShortLinesAlignLeftCentreOrRight) {
    // The long first line sets the width of the bitmap, and the short second line has room to move
    // in it.
    const std::string text = "a longer first line\nhi";
    const int lineSkip = static_cast<int>(text_->Measure(text, 24, false).y -
                                          text_->Measure("x", 24, false).y);
    struct Case {
        int align;
        const char* where;
    };
    for (const Case c : {Case{0, "left"}, Case{1, "centre"}, Case{2, "right"}}) {
        const auto b = text_->Rasterize({text, 24, false, 0, c.align});
        ASSERT_TRUE(b);
        // The scan starts one line skip down, so only the ink of "hi" is measured.
        const auto [first, last] = InkColumns(*b, lineSkip, b->height);
        // InkColumns gives -1 when it finds no ink, which would otherwise pass the test for left
        // alignment.
        ASSERT_GE(first, 0) << c.where;
        const int middle = (first + last) / 2;
        if (c.align == 0) {
            EXPECT_LT(first, 4) << c.where;
        } else if (c.align == 1) {
            EXPECT_NEAR(middle, b->width / 2, 4) << c.where;
        } else {
            EXPECT_GT(last, b->width - 5) << c.where;
        }
    }
}

TEST_F(TrueTypeText, NothingToDrawGivesNothing_OtherTextsAllDraw) {
    // Empty text and size 0 both give no bitmap, so callers have to check the result before using
    // it.
    EXPECT_FALSE(text_->Rasterize({"", 20, false, 0, 1}));
    EXPECT_FALSE(text_->Rasterize({"text", 0, false, 0, 1}));
    EXPECT_EQ(text_->Measure("", 20, false).x, 0);
    // The third text holds a byte that UTF-8 never uses and ends in the first half of a two-byte
    // character. The single space still gives a bitmap, though one without ink, so these checks
    // look at its size and not at its pixels.
    for (const char* s : {"é ü ß", "Rank : 7 of 131", "\xff broken \xc3", " "}) {
        const auto b = text_->Rasterize({s, 20, false, 0, 1});
        ASSERT_TRUE(b) << s;
        EXPECT_EQ(b->coverage.size(), static_cast<std::size_t>(b->width * b->height)) << s;
    }
    // A malformed byte draws as the replacement character, not as nothing.
    const auto broken = text_->Rasterize({"\xff", 20, false, 0, 1});
    ASSERT_TRUE(broken);
    // The size alone would not show this, since a blank bitmap has the right size too.
    EXPECT_TRUE(std::any_of(broken->coverage.begin(), broken->coverage.end(),
                            [](std::uint8_t c) { return c > 128; }));
}

TEST(TrueTypeFonts, FilesThatAreNoFontsAreRefusedWithTheirName) {
    const auto missing = TrueTypeRasterizer::FromFiles("/nonexistent/Font.ttf",
                                                       TrueTypeRasterizer::kBoldPath);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("/nonexistent/Font.ttf"), std::string::npos) << missing.error();
    // One input has no bytes at all, and the other is long enough for a font header but holds the
    // letter A throughout. Both must be refused with a message and not crash the parser.
    for (const std::vector<std::uint8_t>& junk :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(64, 0x41)}) {
        const auto bad = TrueTypeRasterizer::FromBytes(junk, junk);
        ASSERT_FALSE(bad);
        EXPECT_NE(bad.error().find("no TrueType font"), std::string::npos) << bad.error();
    }
}

}  // namespace
}  // namespace korvex
