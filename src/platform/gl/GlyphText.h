#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/math/Vec2.h"
#include "platform/gl/GlyphSource.h"
#include "platform/gl/TextCache.h"

namespace korvex {

// A laid-out string's coverage, rows top first: what becomes a text texture.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

// Lays strings out from a backend's glyphs: lines at newlines, wrapped at spaces when a line is
// wider than the key's wrap width (a word wider than that keeps its own line), each line
// aligned left, centred or right within the widest, one line skip apart. Glyphs are kept once
// rendered.
class GlyphText {
public:
    explicit GlyphText(GlyphSource& source) : source_(source) {}

    // Nothing for an empty string, a size of 0 or no font.
    std::optional<TextBitmap> Compose(const TextKey& key);
    // Width of the widest line and height of all lines, unwrapped; 0 x 0 without a font.
    Vec2 Measure(std::string_view text, int pixelSize, bool bold);

private:
    struct Line {
        std::u32string text;
        int width = 0;
        int offset = 0;  // from the line's left edge to the first pen position
        // The font's own advance of the line over the sum of whole-pixel advances: pen
        // positions are stretched by it.
        double stretch = 1;
    };
    struct GlyphKey {
        char32_t character;
        int pixelSize;
        bool bold;
        bool operator==(const GlyphKey&) const = default;
    };
    struct GlyphHash {
        std::size_t operator()(const GlyphKey& k) const;
    };

    const GlyphBitmap* Glyph(char32_t c, int pixelSize, bool bold);
    Line Measured(std::u32string text, int pixelSize, bool bold);
    std::vector<Line> Lines(std::string_view text, int pixelSize, bool bold, int wrapWidth);

    GlyphSource& source_;
    std::unordered_map<GlyphKey, std::optional<GlyphBitmap>, GlyphHash> glyphs_;
};

}  // namespace korvex
