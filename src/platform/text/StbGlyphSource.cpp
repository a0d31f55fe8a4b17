/*
 * Turns a regular and a bold TrueType font into pixel metrics, coverage bitmaps, kerning and line
 * widths through stb_truetype. FromFiles reads both files and passes them to FromBytes, which
 * checks the table bounds of a font before the library parses it and returns a source only when
 * both faces are ready. The queries get their face from FaceOf and turn font units into pixels
 * with Scale. Glyph and Kerning round each value to the nearest pixel, whereas LineWidth adds up
 * fractions and rounds up once.
 */
#include "platform/text/StbGlyphSource.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace korvex {

// info keeps a pointer into bytes, so the buffer must stay alive and unchanged for as long as the
// face is in use.
struct StbGlyphSource::Face {
    std::vector<std::uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0;  // font units, from the horizontal header
    int descent = 0;
    int lineGap = 0;

    // Pixels per font unit, with the em square as the size: 2048 units per em at 16 pixels give
    // 1/128. Sizes are held to 4 to 512, so a request for 1000 is drawn as 512.
    float Scale(int pixelSize) const {
        return stbtt_ScaleForMappingEmToPixels(&info,
                                               static_cast<float>(std::clamp(pixelSize, 4, 512)));
    }
};

namespace {

// A TrueType font's table directory, with every table inside the file: the library reads the
// tables without checking their bounds (it is given only the game's own font files, but a
// damaged one must not make it read past the end).
bool IsTrueType(const std::vector<std::uint8_t>& b) {
    // Reads big-endian and without a bounds check; the size tests below have to come before each
    // use.
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(b[at] << 8 | b[at + 1]);
    };
    const auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
    if (b.size() < 12) return false;
    const std::uint32_t version = u32(0);
    if (version != 0x00010000u && version != 0x74727565u) return false;  // 1.0 or "true"
    const std::size_t tables = u16(4);
    // The header takes 12 bytes and each table record 16, so a font with 10 tables needs at least
    // 172 bytes before its records may be read.
    if (12 + 16 * tables > b.size()) return false;
    for (std::size_t t = 0; t < tables; ++t) {
        const std::uint32_t offset = u32(12 + 16 * t + 8);
        const std::uint32_t length = u32(12 + 16 * t + 12);
        // The offset is tested first so that the subtraction cannot wrap, and no sum is formed
        // that could overflow. In a file of 1000 bytes, offset 900 with length 200 is refused, as
        // 200 is more than the 100 left.
        if (offset > b.size() || length > b.size() - offset) return false;
    }
    return true;
}

Result<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("font not found: " + path + " (Debian package fonts-dejavu-core)");
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int Ceil(float v) {
    return static_cast<int>(std::ceil(v));
}

}  // namespace

Result<std::unique_ptr<StbGlyphSource>> StbGlyphSource::FromFiles(const std::string& regular,
                                                                 const std::string& bold) {
    auto r = ReadFile(regular);
    if (!r) return r.failure();
    auto b = ReadFile(bold);
    if (!b) return b.failure();
    auto made = FromBytes(std::move(*r), std::move(*b));
    // FromBytes knows just which of the two fonts failed, so the paths are added here.
    if (!made) return Fail(made.error() + " (" + regular + ", " + bold + ")");
    return made;
}

Result<std::unique_ptr<StbGlyphSource>> StbGlyphSource::FromBytes(
    std::vector<std::uint8_t> regular, std::vector<std::uint8_t> bold) {
    std::unique_ptr<StbGlyphSource> s(new StbGlyphSource());
    std::vector<std::uint8_t>* sources[] = {&regular, &bold};
    std::unique_ptr<Face>* faces[] = {&s->regular_, &s->bold_};
    for (int k = 0; k < 2; ++k) {
        auto face = std::make_unique<Face>();
        // The bytes move to their final place before stbtt_InitFont, which stores a pointer to
        // them.
        face->bytes = std::move(*sources[k]);
        // The bounds check has to come first: the library would follow a damaged offset straight
        // out of the buffer.
        if (!IsTrueType(face->bytes) || stbtt_InitFont(&face->info, face->bytes.data(), 0) == 0) {
            return Fail(k == 0 ? "the regular font is no TrueType font"
                               : "the bold font is no TrueType font");
        }
        stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
        *faces[k] = std::move(face);
    }
    return s;
}

// Defined here because destroying the face pointers needs the complete Face type.
StbGlyphSource::~StbGlyphSource() = default;

std::optional<FontMetrics> StbGlyphSource::Metrics(int pixelSize, bool bold) {
    if (pixelSize <= 0) return std::nullopt;
    const Face& f = *FaceOf(bold);
    const float scale = f.Scale(pixelSize);
    FontMetrics m;
    m.ascent = Ceil(static_cast<float>(f.ascent) * scale);
    // The font gives the descent as a negative number below the baseline; the result is positive.
    // At scale 1/128, ascent 1901 and descent -483 become 15 and 4, so the height is 19.
    m.descent = Ceil(static_cast<float>(-f.descent) * scale);
    m.height = m.ascent + m.descent;
    m.lineSkip = m.height + Ceil(static_cast<float>(f.lineGap) * scale);
    return m;
}

std::optional<GlyphBitmap> StbGlyphSource::Glyph(char32_t character, int pixelSize, bool bold) {
    if (pixelSize <= 0) return std::nullopt;
    const Face& f = *FaceOf(bold);
    const int index = stbtt_FindGlyphIndex(&f.info, static_cast<int>(character));
    // Index 0 is the font's missing-character glyph, so the caller is told that there is none
    // instead of getting a placeholder box.
    if (index == 0) return std::nullopt;
    const float scale = f.Scale(pixelSize);
    GlyphBitmap g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f.info, index, &advance, &bearing);
    g.advance = static_cast<int>(std::lround(static_cast<float>(advance) * scale));
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&f.info, index, scale, scale, &x0, &y0, &x1, &y1);
    // A space, for example, has no box; it comes back with its advance and an empty bitmap.
    if (x1 <= x0 || y1 <= y0) return g;  // a blank character
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.left = x0;
    // The library's y grows downwards from the baseline, so a y0 of -12 means the bitmap starts 12
    // pixels above it.
    g.top = -y0;
    g.coverage.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    // One byte of coverage per pixel in rows without padding, hence the width again as the stride.
    stbtt_MakeGlyphBitmap(&f.info, g.coverage.data(), g.width, g.height, g.width, scale, scale,
                          index);
    return g;
}

int StbGlyphSource::Kerning(char32_t left, char32_t right, int pixelSize, bool bold) {
    if (pixelSize <= 0) return 0;
    const Face& f = *FaceOf(bold);
    const int units = stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(left),
                                                    static_cast<int>(right));
    // A negative result moves the pair closer: -150 units at 1/128 are about -1.17 and give -1.
    return static_cast<int>(std::lround(static_cast<float>(units) * f.Scale(pixelSize)));
}

std::optional<int> StbGlyphSource::LineWidth(std::u32string_view line, int pixelSize, bool bold) {
    if (pixelSize <= 0) return std::nullopt;
    const Face& f = *FaceOf(bold);
    const float scale = f.Scale(pixelSize);
    float pen = 0;
    int previous = 0;
    for (char32_t c : line) {
        const int index = stbtt_FindGlyphIndex(&f.info, static_cast<int>(c));
        // Zero means the start of the line or a character the font lacks; no kerning is applied
        // after either. A lacking character still adds the advance of glyph 0.
        if (previous != 0) {
            pen += scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&f.info, previous, index));
        }
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&f.info, index, &advance, &bearing);
        pen += scale * static_cast<float>(advance);
        previous = index;
    }
    // Three advances of 7.4 give 22.2 and so 23, while three rounded Glyph advances would add up
    // to 21. The two ways of measuring must not be mixed.
    return Ceil(pen);
}

}  // namespace korvex
