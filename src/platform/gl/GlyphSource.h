#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace korvex {

// The vertical measures of a font at a pixel size: ascent above the baseline, descent below it
// (both positive), the height of one line and the distance from one baseline to the next.
struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int height = 0;
    int lineSkip = 0;
};

// One character rendered at a pixel size: its coverage (0..255, rows top first), where the
// bitmap sits from the pen on the baseline (`left` to the right, `top` rows above), and how
// far the pen moves on. A blank character (a space) has an empty bitmap.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage;
};

// What a backend supplies for text: the regular and the bold face of its font, rendered a
// character at a time (SDL_ttf on the desktop, stb_truetype in a browser). The GL side lays the
// characters out (lines, wrapping, alignment) and makes the textures.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // Nothing when there is no font (text is then not drawn).
    virtual std::optional<FontMetrics> Metrics(int pixelSize, bool bold) = 0;
    // Nothing for a character the font cannot draw at all.
    virtual std::optional<GlyphBitmap> Glyph(char32_t character, int pixelSize, bool bold) = 0;
    // Pixels added between two neighbouring characters (usually negative or 0).
    virtual int Kerning(char32_t left, char32_t right, int pixelSize, bool bold) = 0;
    // How wide the font's own layout makes a line (its advances kept in fractions of a pixel),
    // so that lines break and align where that layout would put them; nothing: the whole-pixel
    // advances and kerning above are summed instead.
    virtual std::optional<int> LineWidth(std::u32string_view line, int pixelSize, bool bold) {
        (void)line;
        (void)pixelSize;
        (void)bold;
        return std::nullopt;
    }
};

}  // namespace korvex
