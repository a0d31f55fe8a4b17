// Glyphs of the DejaVu fonts by stb_truetype, and the text the GL side lays out of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/gl/GlyphText.h"
#include "platform/text/StbGlyphSource.h"

namespace korvex {
namespace {

// The source is loaded anew for each test. If the fonts cannot be loaded, the fatal failure in
// SetUp keeps the test body from running, so source_ is not used while null.
class StbGlyphs : public testing::Test {
protected:
    void SetUp() override {
        auto made = StbGlyphSource::FromFiles(StbGlyphSource::kRegularPath,
                                              StbGlyphSource::kBoldPath);
        ASSERT_TRUE(made) << made.error();
        source_ = std::move(*made);
    }

    // Only pixels more than half covered count, so the faint edge of a smoothed shape is not taken
    // for ink.
    static bool HasInk(const std::vector<std::uint8_t>& coverage) {
        return std::any_of(coverage.begin(), coverage.end(),
                           [](std::uint8_t c) { return c > 128; });
    }

    std::unique_ptr<StbGlyphSource> source_;
};

// A glyph's top is the height of its bitmap's upper edge above the baseline, so height minus top
// is the part below it. The checks on A and p both rest on this.
TEST_F(StbGlyphs, GlyphsSitOnTheBaselineWithinTheLine) {
    for (bool bold : {false, true}) {
        for (int size : {12, 24, 60}) {
            SCOPED_TRACE(testing::Message() << size << (bold ? " bold" : ""));
            const auto m = source_->Metrics(size, bold);
            ASSERT_TRUE(m);
            EXPECT_EQ(m->height, m->ascent + m->descent);
            EXPECT_GT(m->height, size) << "a line is taller than its em";
            EXPECT_LT(m->height, 1.5 * size);
            EXPECT_GE(m->lineSkip, m->height);
            const auto a = source_->Glyph(U'A', size, bold);
            ASSERT_TRUE(a);
            EXPECT_TRUE(HasInk(a->coverage));
            EXPECT_EQ(a->coverage.size(), static_cast<std::size_t>(a->width * a->height));
            // Capitals in these fonts are about 0.73 of the size tall. At size 24 that is 17.52,
            // give or take 2.4 pixels.
            EXPECT_NEAR(a->top, 0.73 * size, 0.1 * size) << "a capital stands on the baseline";
            EXPECT_LE(a->top, m->ascent);
            EXPECT_GE(a->left, -1);
            // One pixel of overhang is allowed on each side, for rounding and smoothed edges.
            EXPECT_LE(a->left + a->width, a->advance + 1);
            const auto p = source_->Glyph(U'p', size, bold);
            ASSERT_TRUE(p);
            EXPECT_GT(p->height, p->top) << "a descender goes below the baseline";
            EXPECT_LE(p->height - p->top, m->descent + 1);
        }
    }
    EXPECT_GT(source_->Glyph(U'W', 30, true)->advance, source_->Glyph(U'W', 30, false)->advance);
}

TEST_F(StbGlyphs, BlanksAdvanceAndMissingCharactersAreNone) {
    // A space is a glyph with an advance and no bitmap, which is not the same as a character the
    // font lacks.
    const auto space = source_->Glyph(U' ', 20, false);
    ASSERT_TRUE(space);
    EXPECT_GT(space->advance, 0);
    EXPECT_EQ(space->width, 0);
    EXPECT_TRUE(space->coverage.empty());
    for (char32_t c : {U'é', U'ß', U'€', U'\uFFFD'})
        EXPECT_TRUE(source_->Glyph(c, 20, false)) << static_cast<unsigned>(c);
    EXPECT_FALSE(source_->Glyph(U'\u4E2D', 20, false)) << "no Chinese in DejaVu Sans";
    EXPECT_FALSE(source_->Glyph(U'A', 0, false));
}

TEST_F(StbGlyphs, LinesKernAndMeasureAsTheGlyphsAdvance) {
    EXPECT_LT(source_->Kerning(U'A', U'V', 40, false), 0) << "the font's kerning";
    EXPECT_EQ(source_->Kerning(U'l', U'l', 40, false), 0);
    const std::u32string line = U"Rank : 7 of 131";
    // This sum uses whole-pixel advances without kerning, while LineWidth keeps fractions, so the
    // two are compared with a tolerance of 4 pixels.
    int sum = 0;
    for (char32_t c : line)
        sum += source_->Glyph(c, 24, false)->advance;
    const auto width = source_->LineWidth(line, 24, false);
    ASSERT_TRUE(width);
    EXPECT_NEAR(*width, sum, 4) << "fractions of a pixel, not whole-pixel steps";

    // Laid out by the GL side: as wide as the font's own width, a line skip a line.
    GlyphText text(*source_);
    // Here the match must be exact, so both sides have to round the width in the same way.
    EXPECT_EQ(text.Measure("Rank : 7 of 131", 24, false).x, static_cast<float>(*width));
    // The difference removes the height of the first line and leaves just what a second line adds.
    EXPECT_EQ(text.Measure("PLAY\nONLINE", 24, false).y - text.Measure("PLAY", 24, false).y,
              static_cast<float>(source_->Metrics(24, false)->lineSkip));
    const auto b = text.Compose({"Speed : 15.0", 24, true, 0, 1});
    ASSERT_TRUE(b);
    EXPECT_TRUE(HasInk(b->coverage));
}

TEST(StbGlyphFonts, FilesThatAreNoFontsAreRefusedWithTheirName) {
    const auto missing =
        StbGlyphSource::FromFiles("/nonexistent/Font.ttf", StbGlyphSource::kBoldPath);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("/nonexistent/Font.ttf"), std::string::npos)
        << missing.error();
    std::vector<std::uint8_t> lying(64, 0);
    lying[1] = 1;     // version 1.0
    // The table count is a big-endian pair of bytes, so FF 00 is 65,280. At 16 bytes a record, the
    // list alone would need over a million bytes, and a parser that believed the count would read
    // far past the end.
    lying[4] = 0xFF;  // 65 280 tables in 64 bytes
    for (const std::vector<std::uint8_t>& junk :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(64, 0x41), lying}) {
        const auto bad = StbGlyphSource::FromBytes(junk, junk);
        ASSERT_FALSE(bad);
        EXPECT_NE(bad.error().find("no TrueType font"), std::string::npos) << bad.error();
    }
}

}  // namespace
}  // namespace korvex
