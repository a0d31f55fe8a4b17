/*
 * Turns a UTF-8 string into one coverage bitmap, or only its size, using glyphs that a font source
 * renders one at a time. Compose and Measure both go through Lines, which decodes, splits and
 * wraps the text, and Measured, which sizes a line. Compose then walks each line's pen a second
 * time to copy the pixels. Both walks must skip missing glyphs and add kerning and advances in the
 * same way, or the ink drifts away from the measured width.
 */
#include "platform/gl/GlyphText.h"

#include <algorithm>
#include <cmath>

#include "core/services/Utf8.h"

namespace korvex {

namespace {
// A long session of changing sizes and strings should not keep every glyph ever drawn.
constexpr std::size_t kMaxGlyphs = 4096;
constexpr char32_t kReplacement = 0xFFFD;

// A byte where SequenceLength gives 0 becomes one replacement character and the scan moves on by a
// single byte, so bad input neither stalls the loop nor swallows the characters after it.
std::u32string Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8::SequenceLength(text, i);
        if (n == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        // The mask strips the length marker from the lead byte. For the bytes C3 A9, n is 2, 0xC3
        // & 0x1F gives 3, and 3 << 6 | 0x29 gives U+00E9.
        char32_t c = n == 1 ? byte(0) : byte(0) & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k)
            c = (c << 6) | (byte(k) & 0x3F);
        out.push_back(c);
        i += n;
    }
    return out;
}
}  // namespace

// The weight takes bit 0, the size the bits from 1 and the character those from 20, so the fields
// do not overlap for sizes below 2^19.
std::size_t GlyphText::GlyphHash::operator()(const GlyphKey& k) const {
    return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(k.character) << 20) ^
                                      (static_cast<std::uint64_t>(k.pixelSize) << 1) ^
                                      (k.bold ? 1u : 0u));
}

// The pointer holds until a later call empties the full cache, so callers finish with one glyph
// before they ask for the next. A character the font lacks is stored as an empty optional, which
// spares the source a second request.
const GlyphBitmap* GlyphText::Glyph(char32_t c, int pixelSize, bool bold) {
    const GlyphKey key{c, pixelSize, bold};
    auto it = glyphs_.find(key);
    if (it == glyphs_.end()) {
        if (glyphs_.size() >= kMaxGlyphs) glyphs_.clear();
        it = glyphs_.emplace(key, source_.Glyph(c, pixelSize, bold)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// Tracks the pen and the ink together: a glyph may reach left of the start or right of the last
// advance, and the width covers both. A space has no ink but still counts through its advance.
GlyphText::Line GlyphText::Measured(std::u32string text, int pixelSize, bool bold) {
    Line line;
    int pen = 0, minX = 0, maxX = 0;
    char32_t previous = 0;
    for (char32_t c : text) {
        const GlyphBitmap* g = Glyph(c, pixelSize, bold);
        if (g == nullptr) continue;
        if (previous != 0) pen += source_.Kerning(previous, c, pixelSize, bold);
        if (g->width > 0) {
            minX = std::min(minX, pen + g->left);
            maxX = std::max(maxX, pen + g->left + g->width);
        }
        pen += g->advance;
        maxX = std::max(maxX, pen);
        previous = c;
    }
    line.width = maxX - minX;
    line.offset = -minX;
    if (const std::optional<int> own = source_.LineWidth(text, pixelSize, bold)) {
        // Chosen so that left overhang, stretched pen travel and right overhang add up to the
        // font's own width. With pen 100, minX -1, maxX 102 and a font width of 98, the stretch is
        // (98 - 2 - 1) / 100 = 0.95, and 1 + 95 + 2 = 98.
        if (pen > 0) line.stretch = static_cast<double>(*own - (maxX - pen) + minX) / pen;
        line.width = std::max(*own, 0);
    }
    line.text = std::move(text);
    return line;
}

std::vector<GlyphText::Line> GlyphText::Lines(std::string_view text, int pixelSize, bool bold,
                                              int wrapWidth) {
    std::vector<Line> lines;
    const std::u32string all = Decode(text);
    std::size_t start = 0;
    // The `<=` lets a newline at the very end open one more, empty line, and guarantees at least
    // one line even for empty text; the height formulas subtract 1 from the count and rely on
    // that.
    while (start <= all.size()) {
        std::size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        std::u32string paragraph = all.substr(start, end - start);
        Line whole = Measured(paragraph, pixelSize, bold);
        if (wrapWidth <= 0 || whole.width <= wrapWidth) {
            lines.push_back(std::move(whole));
        } else {
            // Greedy: as many words on a line as fit, a word counted with the space after it
            // (so a line never ends flush against the edge); the spaces at a break go.
            std::u32string current;
            std::size_t at = 0;
            while (at <= paragraph.size()) {
                std::size_t space = paragraph.find(U' ', at);
                if (space == std::u32string::npos) space = paragraph.size();
                const std::u32string word = paragraph.substr(at, space - at);
                const bool spaceAfter = space < paragraph.size();
                at = space + 1;
                // Neighbouring spaces yield empty words, so a paragraph that has to wrap loses its
                // repeated spaces, while one that fits keeps them.
                if (word.empty()) continue;
                if (current.empty()) {
                    current = word;
                    continue;
                }
                const std::u32string longer = current + U' ' + word;
                const int needed =
                    Measured(spaceAfter ? longer + U' ' : longer, pixelSize, bold).width;
                if (needed <= wrapWidth) {
                    current = longer;
                } else {
                    lines.push_back(Measured(current, pixelSize, bold));
                    current = word;
                }
            }
            // `current` is still empty here when the paragraph was nothing but spaces; the empty
            // line keeps its place in the height.
            lines.push_back(Measured(current, pixelSize, bold));
        }
        start = end + 1;
    }
    return lines;
}

std::optional<TextBitmap> GlyphText::Compose(const TextKey& key) {
    if (key.text.empty() || key.pixelSize <= 0) return std::nullopt;
    const std::optional<FontMetrics> metrics = source_.Metrics(key.pixelSize, key.bold);
    if (!metrics) return std::nullopt;
    const std::vector<Line> lines = Lines(key.text, key.pixelSize, key.bold, key.wrapWidth);
    int width = 0;
    for (const Line& l : lines)
        width = std::max(width, l.width);
    const int height =
        metrics->height + static_cast<int>(lines.size() - 1) * metrics->lineSkip;
    if (width <= 0 || height <= 0) return std::nullopt;
    TextBitmap out;
    out.width = width;
    out.height = height;
    out.coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const int x0 = key.align == 0 ? 0 : (key.align == 2 ? width - line.width
                                                           : (width - line.width) / 2);
        const int baseline = metrics->ascent + static_cast<int>(i) * metrics->lineSkip;
        int advance = 0;
        char32_t previous = 0;
        for (char32_t c : line.text) {
            const GlyphBitmap* g = Glyph(c, key.pixelSize, key.bold);
            if (g == nullptr) continue;
            if (previous != 0) advance += source_.Kerning(previous, c, key.pixelSize, key.bold);
            previous = c;
            // The running sum is stretched and then rounded, rather than each advance, so rounding
            // errors do not pile up along the line.
            const int pen =
                x0 + line.offset + static_cast<int>(std::lround(advance * line.stretch));
            for (int y = 0; y < g->height; ++y) {
                const int ty = baseline - g->top + y;
                if (ty < 0 || ty >= height) continue;
                for (int x = 0; x < g->width; ++x) {
                    const int tx = pen + g->left + x;
                    if (tx < 0 || tx >= width) continue;
                    std::uint8_t& dst =
                        out.coverage[static_cast<std::size_t>(ty) * width + tx];
                    // Neighbours that overlap (a slanted pair) keep the stronger cover.
                    dst = std::max(dst, g->coverage[static_cast<std::size_t>(y) * g->width + x]);
                }
            }
            advance += g->advance;
        }
    }
    return out;
}

// Uses the same line widths and height formula as Compose, so for unwrapped text the result
// matches the bitmap's size.
Vec2 GlyphText::Measure(std::string_view text, int pixelSize, bool bold) {
    if (text.empty() || pixelSize <= 0) return {0, 0};
    const std::optional<FontMetrics> metrics = source_.Metrics(pixelSize, bold);
    if (!metrics) return {0, 0};
    const std::vector<Line> lines = Lines(text, pixelSize, bold, 0);
    int width = 0;
    for (const Line& l : lines)
        width = std::max(width, l.width);
    const int height = metrics->height + static_cast<int>(lines.size() - 1) * metrics->lineSkip;
    return {static_cast<float>(width), static_cast<float>(height)};
}

}  // namespace korvex
