// Text laid out from a backend's glyphs, with a font whose every glyph is a solid 8 x 8 block on
// a 10-pixel advance, so that where each line lands can be read off the coverage.
#include <gtest/gtest.h>

#include <string>

#include "platform/gl/GlyphText.h"

namespace korvex {
namespace {

class BlockFont : public GlyphSource {
public:
    bool hasFont = true;
    int kerning = 0;                      // between every pair
    std::optional<int> lineWidth;         // the font's own width of every line, when set
    std::u32string asked;                 // every character asked for, in order

    std::optional<FontMetrics> Metrics(int, bool) override {
        if (!hasFont) return std::nullopt;
        return FontMetrics{8, 2, 10, 12};
    }
    std::optional<GlyphBitmap> Glyph(char32_t c, int, bool) override {
        asked += c;
        if (c == U'~') return std::nullopt;  // not in the font
        GlyphBitmap g;
        g.advance = 10;
        if (c == U' ') return g;
        g.width = g.height = 8;
        g.left = 1;
        g.top = 8;
        g.coverage.assign(64, 255);
        return g;
    }
    int Kerning(char32_t, char32_t, int, bool) override { return kerning; }
    std::optional<int> LineWidth(std::u32string_view, int, bool) override { return lineWidth; }
};

// The columns of row `y` that have ink, as a string of '#' and '.'.
std::string Row(const TextBitmap& b, int y) {
    std::string row;
    for (int x = 0; x < b.width; ++x)
        row += b.coverage[static_cast<std::size_t>(y) * b.width + x] > 0 ? '#' : '.';
    return row;
}

TEST(GlyphText, LinesStackOneSkipApartAndAlignWithinTheWidest) {
    BlockFont font;
    GlyphText text(font);
    EXPECT_EQ(text.Measure("ab\ncde", 20, false), (Vec2{30, 22}));
    struct Case {
        int align;
        const char* secondLine;  // row 12 + 4, the middle of the second line's glyphs
    };
    for (const Case& c : {Case{0, ".########..########..........."},
                          Case{1, "......########..########......"},
                          Case{2, "...........########..########."}}) {
        SCOPED_TRACE(c.align);
        const auto b = text.Compose({"abc\nde", 20, false, 0, c.align});
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(b->width, 30);
        EXPECT_EQ(b->height, 22);
        EXPECT_EQ(Row(*b, 4), ".########..########..########.");
        EXPECT_EQ(Row(*b, 16), c.secondLine);
    }
    // Nothing to draw: no text, no size, no font.
    EXPECT_FALSE(text.Compose({"", 20, false, 0, 1}).has_value());
    EXPECT_FALSE(text.Compose({"a", 0, false, 0, 1}).has_value());
    font.hasFont = false;
    EXPECT_FALSE(text.Compose({"a", 21, false, 0, 1}).has_value());
    EXPECT_EQ(text.Measure("a", 21, false), (Vec2{0, 0}));
}

TEST(GlyphText, WrapsAtSpacesCountingTheSpaceAfterAWord) {
    BlockFont font;
    GlyphText text(font);
    struct Case {
        const char* text;
        int wrap;
        int width, height;
    };
    for (const Case& c : {
             // "aa bb " would be 60: "aa" alone, then "bb cc" (50, nothing after it) fits.
             Case{"aa bb cc", 50, 50, 22},
             Case{"aa bb cc", 80, 80, 10},                 // all of it fits
             Case{"abcdefgh ij", 30, 80, 22},              // a long word keeps its own line
             Case{"aa  bb", 30, 20, 22},                   // the spaces at a break go
             Case{"aa bb\ncc", 30, 20, 34},                // newlines still break
         }) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.wrap));
        const auto b = text.Compose({c.text, 20, false, c.wrap, 0});
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(b->width, c.width);
        EXPECT_EQ(b->height, c.height);
    }
}

TEST(GlyphText, KerningTheFontsOwnWidthAndMissingCharacters) {
    BlockFont font;
    GlyphText text(font);
    font.kerning = -2;
    EXPECT_EQ(text.Measure("abc", 20, false).x, 26);
    // The font's own line width wins, and the glyphs spread over it (the last one from 35).
    font.kerning = 0;
    font.lineWidth = 45;
    const auto wide = text.Compose({"abcd", 21, false, 0, 0});
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(wide->width, 45);
    EXPECT_EQ(Row(*wide, 4).substr(33), "..########..");
    // A character the font lacks takes no room; broken UTF-8 asks for the replacement.
    font.lineWidth.reset();
    EXPECT_EQ(text.Measure("a~b", 22, false).x, 20);
    font.asked.clear();
    text.Measure("a\xff", 23, false);
    EXPECT_EQ(font.asked, U"a\uFFFD");
}

}  // namespace
}  // namespace korvex
