#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/math/Vec2.h"

namespace korvex {

// A string to draw: pixel size (the em), weight, the width it wraps at (0: only at newlines)
// and how its lines align (0 left, 1 centre, 2 right).
struct TextRun {
    std::string text;
    int pixelSize = 0;
    bool bold = false;
    int wrapWidth = 0;
    int align = 1;
};

// A drawn string: coverage from 0 to 255, rows from the top, `width` bytes a row. A renderer
// uploads it as white tinted by the text's colour.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

// Where the window backends get their text from, so that text looks the same in every window.
class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    // None for an empty string or a size below 1.
    virtual std::optional<TextBitmap> Rasterize(const TextRun& run) = 0;
    // Width of the widest line and height of all lines of the string drawn unwrapped (the size
    // Rasterize gives it); 0 x 0 for an empty string.
    virtual Vec2 Measure(const std::string& text, int pixelSize, bool bold) = 0;
};

}  // namespace korvex
