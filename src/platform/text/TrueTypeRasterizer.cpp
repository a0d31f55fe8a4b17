/*
 * Draws UTF-8 text into one coverage bitmap with stb_truetype. FromBytes checks and loads the two
 * faces once, and drawing then only reads them. For each call the text is decoded to code points,
 * split into lines, laid out with a fractional pen and, in Rasterize, blended glyph by glyph into
 * the bitmap. Measure goes through the same sizing, line splitting and width code as Rasterize, so
 * a change to one of those helpers moves both.
 */
#include "platform/text/TrueTypeRasterizer.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string_view>

#include "core/services/Utf8.h"

namespace korvex {

// A loaded font. The library's info keeps a pointer into bytes, so bytes must stay unchanged and
// live as long as info does. The three metrics are in font units, with descent negative below the
// baseline.
struct TrueTypeRasterizer::Face {
    std::vector<std::uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
};

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Sizes outside this range are drawn at the nearer limit, so a request for 2 pixels is set at 4.
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 512;

// The code points of well-formed UTF-8, a malformed byte as U+FFFD.
std::u32string Decode(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8::SequenceLength(text, i);
        // Only the one bad byte is skipped, so decoding picks up again at the very next byte.
        if (n == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        // The lead byte gives its low bits and each following byte six more. For C3 A9, 0xC3 &
        // 0x1F is 3, and 3 << 6 | 0x29 is 0xE9, the letter é.
        char32_t cp = n == 1   ? b(0)
                      : n == 2 ? (b(0) & 0x1Fu)
                      : n == 3 ? (b(0) & 0x0Fu)
                               : (b(0) & 0x07u);
        for (std::size_t k = 1; k < n; ++k)
            cp = (cp << 6) | (b(k) & 0x3Fu);
        out += cp;
        i += n;
    }
    return out;
}

// One face at one size.
struct Sizing {
    // Borrowed from the Face, which must outlive the Sizing.
    const stbtt_fontinfo* info;
    // Font units to pixels.
    float scale;
    int ascent;      // pixels above the baseline
    int lineHeight;  // ascent + descent
    int lineSkip;    // from one baseline to the next
};

// A glyph index, not a code point, with its unrounded pen position in pixels from the left end of
// its line.
struct PlacedGlyph {
    int glyph;
    float x;
};

// The glyphs of one line at their pen positions, and the line's width.
float Layout(const Sizing& s, std::u32string_view line, std::vector<PlacedGlyph>* placed) {
    // The pen stays fractional over the whole line, so rounding errors do not add up. The result
    // is the sum of advances and kerning, not the extent of the ink, which may reach beyond it on
    // either side.
    float pen = 0;
    int previous = 0;
    for (char32_t cp : line) {
        const int glyph = stbtt_FindGlyphIndex(s.info, static_cast<int>(cp));
        // Index 0 stands both for the start of the line and for a character the font lacks, so
        // neither is kerned with what follows.
        if (previous != 0) pen += s.scale * stbtt_GetGlyphKernAdvance(s.info, previous, glyph);
        if (placed != nullptr) placed->push_back({glyph, pen});
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(s.info, glyph, &advance, &bearing);
        pen += s.scale * static_cast<float>(advance);
        previous = glyph;
    }
    return pen;
}

// Rounded up so that a part of a pixel still gets its column: 41.2 becomes 42.
int Width(const Sizing& s, std::u32string_view line) {
    return static_cast<int>(std::ceil(Layout(s, line, nullptr)));
}

// The lines of a paragraph broken at spaces before `wrap` pixels; a word wider than that is
// broken between its characters.
void Wrap(const Sizing& s, std::u32string_view paragraph, int wrap,
          std::vector<std::u32string>& lines) {
    // An empty paragraph also ends here and adds an empty line, which is how blank lines keep
    // their height.
    if (wrap <= 0 || Width(s, paragraph) <= wrap) {
        lines.emplace_back(paragraph);
        return;
    }
    std::u32string line;
    std::size_t i = 0;
    while (i < paragraph.size()) {
        std::size_t end = paragraph.find(U' ', i);
        if (end == std::u32string_view::npos) end = paragraph.size();
        const std::u32string_view word = paragraph.substr(i, end - i);
        // The whole candidate is measured again instead of adding up word widths, because kerning
        // also acts across the space and the width is rounded up only once.
        std::u32string candidate = line.empty() ? std::u32string(word) : line + U' ' + std::u32string(word);
        if (Width(s, candidate) <= wrap) {
            line = std::move(candidate);
        } else {
            if (!line.empty()) lines.push_back(std::move(line));
            line.clear();
            // The word starts a line of its own and is cut only where the next character would
            // pass the limit. A line takes at least one character even if that alone is too wide,
            // so the loop always moves on. What is left stays in line, and the next word may join
            // it.
            for (char32_t cp : word) {
                if (!line.empty() && Width(s, line + cp) > wrap) {
                    lines.push_back(std::move(line));
                    line.clear();
                }
                line += cp;
            }
        }
        // Steps over the space. A second space in a row yields an empty word, which adds just its
        // space to a line already begun.
        i = end + 1;
    }
    if (!line.empty()) lines.push_back(std::move(line));
}

std::vector<std::u32string> Lines(const Sizing& s, const std::string& text, int wrap) {
    const std::u32string all = Decode(text);
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    // The comparison includes the end of the text, so a final newline opens one more, empty line:
    // "a\n" gives two.
    while (start <= all.size()) {
        std::size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        Wrap(s, std::u32string_view(all).substr(start, end - start), wrap, lines);
        start = end + 1;
    }
    return lines;
}

// A TrueType font's table directory, with every table inside the file: the library reads the
// tables without checking their bounds (it is given only the game's own font files, but a
// damaged one must not make it read past the end).
bool IsTrueType(const std::vector<std::uint8_t>& b) {
    // Font files are big-endian. These readers do not check the index, so they are called only
    // after a size test that covers it.
    const auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(b[at] << 8 | b[at + 1]); };
    const auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
    if (b.size() < 12) return false;
    const std::uint32_t version = u32(0);
    if (version != 0x00010000u && version != 0x74727565u) return false;  // 1.0 or "true"
    const std::size_t tables = u16(4);
    // The header takes 12 bytes and each table record 16, with the table's offset at byte 8 and
    // its length at byte 12 of the record.
    if (12 + 16 * tables > b.size()) return false;
    for (std::size_t t = 0; t < tables; ++t) {
        const std::uint32_t offset = u32(12 + 16 * t + 8);
        const std::uint32_t length = u32(12 + 16 * t + 12);
        // The length is compared with what remains after the offset, since offset + length could
        // wrap round in 32 bits. The first test keeps the subtraction from going below zero.
        if (offset > b.size() || length > b.size() - offset) return false;
    }
    return true;
}

// Only a failure to open is reported here. An empty file comes back as no bytes, which IsTrueType
// then refuses as too short.
Result<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("font not found: " + path + " (Debian package fonts-dejavu-core)");
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

Result<std::unique_ptr<TrueTypeRasterizer>> TrueTypeRasterizer::FromFiles(
    const std::string& regular, const std::string& bold) {
    auto r = ReadFile(regular);
    if (!r) return r.failure();
    auto b = ReadFile(bold);
    if (!b) return b.failure();
    auto made = FromBytes(std::move(*r), std::move(*b));
    // FromBytes knows only which face failed, so the paths are added here.
    if (!made) return Fail(made.error() + " (" + regular + ", " + bold + ")");
    return made;
}

Result<std::unique_ptr<TrueTypeRasterizer>> TrueTypeRasterizer::FromBytes(
    std::vector<std::uint8_t> regular, std::vector<std::uint8_t> bold) {
    std::unique_ptr<TrueTypeRasterizer> r(new TrueTypeRasterizer());
    std::vector<std::uint8_t>* sources[] = {&regular, &bold};
    std::unique_ptr<Face>* faces[] = {&r->regular_, &r->bold_};
    for (int k = 0; k < 2; ++k) {
        auto face = std::make_unique<Face>();
        face->bytes = std::move(*sources[k]);
        // Taken after the move, because info will point into the face's own bytes. IsTrueType has
        // to come first in the test below, before the library reads any table.
        const unsigned char* data = face->bytes.data();
        if (!IsTrueType(face->bytes) || stbtt_InitFont(&face->info, data, 0) == 0) {
            return Fail(k == 0 ? "the regular font is no TrueType font"
                               : "the bold font is no TrueType font");
        }
        stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
        *faces[k] = std::move(face);
    }
    return r;
}

// Defined here because Face is complete only in this file, and unique_ptr needs the whole type to
// delete it.
TrueTypeRasterizer::~TrueTypeRasterizer() = default;

namespace {
Sizing SizingOf(const stbtt_fontinfo& info, int ascent, int descent, int lineGap, int pixels) {
    const float scale =
        stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(std::clamp(pixels, kMinPixels,
                                                                             kMaxPixels)));
    Sizing s{&info, scale, 0, 0, 0};
    // Ascent and descent are rounded up separately so the baseline falls on a whole pixel row.
    // With 2048 units to the em at 20 pixels, an ascent of 1900 gives 19, a descent of -480 gives
    // 5 and a gap of 100 gives 1: lines are 24 high and 25 apart.
    s.ascent = static_cast<int>(std::ceil(static_cast<float>(ascent) * scale));
    s.lineHeight = s.ascent + static_cast<int>(std::ceil(static_cast<float>(-descent) * scale));
    s.lineSkip = s.lineHeight + static_cast<int>(std::lround(static_cast<float>(lineGap) * scale));
    return s;
}
}  // namespace

Vec2 TrueTypeRasterizer::Measure(const std::string& text, int pixelSize, bool bold) {
    if (text.empty() || pixelSize < 1) return {0, 0};
    const Face& f = bold ? *bold_ : *regular_;
    const Sizing s = SizingOf(f.info, f.ascent, f.descent, f.lineGap, pixelSize);
    const std::vector<std::u32string> lines = Lines(s, text, 0);
    int widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, Width(s, line));
    const int height = s.lineHeight + static_cast<int>(lines.size() - 1) * s.lineSkip;
    return {static_cast<float>(widest), static_cast<float>(height)};
}

std::optional<TextBitmap> TrueTypeRasterizer::Rasterize(const TextRun& run) {
    if (run.text.empty() || run.pixelSize < 1) return std::nullopt;
    const Face& f = run.bold ? *bold_ : *regular_;
    const Sizing s = SizingOf(f.info, f.ascent, f.descent, f.lineGap, run.pixelSize);
    const std::vector<std::u32string> lines = Lines(s, run.text, run.wrapWidth);
    std::vector<int> widths;
    int widest = 0;
    for (const auto& line : lines) {
        widths.push_back(Width(s, line));
        widest = std::max(widest, widths.back());
    }
    TextBitmap out;
    // Text without any advance, such as a lone newline, still gets one column.
    out.width = std::max(widest, 1);
    out.height = s.lineHeight + static_cast<int>(lines.size() - 1) * s.lineSkip;
    out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height),
                        0);
    std::vector<PlacedGlyph> placed;
    std::vector<unsigned char> glyphPixels;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        // The room beside this line. With a widest line of 100 and this one 61 it is 39, so the
        // line starts at 0, 19 or 39 for left, centre or right. Any other align value counts as
        // centre.
        const int free = widest - widths[l];
        const int left = run.align == 0 ? 0 : run.align == 2 ? free : free / 2;
        const int baseline = s.ascent + static_cast<int>(l) * s.lineSkip;
        placed.clear();
        Layout(s, lines[l], &placed);
        for (const PlacedGlyph& g : placed) {
            // The pen is split into a whole pixel and a remainder: 12.3 places the bitmap at 12
            // and has the library draw the outline 0.3 to the right, so the spacing stays even.
            const float whole = std::floor(g.x);
            const float shift = g.x - whole;
            int x0, y0, x1, y1;
            stbtt_GetGlyphBitmapBoxSubpixel(s.info, g.glyph, s.scale, s.scale, shift, 0, &x0, &y0,
                                            &x1, &y1);
            const int w = x1 - x0, h = y1 - y0;
            // A space has no outline and so an empty box.
            if (w <= 0 || h <= 0) continue;
            glyphPixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            stbtt_MakeGlyphBitmapSubpixel(s.info, glyphPixels.data(), w, h, w, s.scale, s.scale,
                                          shift, 0, g.glyph);
            const int ox = left + static_cast<int>(whole) + x0;
            // The box is relative to the pen on the baseline with y growing downwards, so y0 is
            // negative for ink above it.
            const int oy = baseline + y0;
            for (int y = 0; y < h; ++y) {
                const int ty = oy + y;
                if (ty < 0 || ty >= out.height) continue;
                for (int x = 0; x < w; ++x) {
                    const int tx = ox + x;
                    // Ink may overhang the advances the bitmap was sized by, and what falls
                    // outside is cut off.
                    if (tx < 0 || tx >= out.width) continue;
                    std::uint8_t& px = out.coverage[static_cast<std::size_t>(ty) *
                                                        static_cast<std::size_t>(out.width) +
                                                    static_cast<std::size_t>(tx)];
                    // Boxes of neighbouring glyphs can overlap. The larger value keeps the empty
                    // part of one from wiping out the other, and unlike a sum it cannot pass 255.
                    px = std::max(px, glyphPixels[static_cast<std::size_t>(y) *
                                                      static_cast<std::size_t>(w) +
                                                  static_cast<std::size_t>(x)]);
                }
            }
        }
    }
    return out;
}

}  // namespace korvex
