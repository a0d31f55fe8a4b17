/*
 * Supplies font metrics, glyph coverage, kerning and line widths from the two DejaVu files through
 * SDL_ttf. Each query gets its font from Font, which opens it on first use and caches it by size
 * and weight. A later call to Font may close that font, so a pointer from it must not be kept
 * between queries. Until Init succeeds Font returns null, and the queries answer with no value, or
 * 0 for kerning.
 */
#include "platform/desktop/SdlGlyphSource.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>

namespace korvex {

namespace {
// Sizes come from window size × canvas scale; a long session of resizing should not keep
// every size ever seen open.
constexpr std::size_t kMaxFonts = 24;
}  // namespace

SdlGlyphSource::~SdlGlyphSource() {
    // The fonts must be closed before TTF_Quit shuts the library down.
    for (auto& [_, f] : fonts_)
        TTF_CloseFont(f);
    if (ready_) TTF_Quit();
}

Result<void> SdlGlyphSource::Init() {
    if (ready_) return Ok();
    for (const char* path : {kRegularPath, kBoldPath}) {
        // Both files are checked before SDL_ttf starts, so a missing one leaves nothing to undo
        // and Init can be tried again.
        if (!std::ifstream(path)) {
            return Fail(std::string("font not found: ") + path +
                        " (Debian package fonts-dejavu-core)");
        }
    }
    if (TTF_Init() != 0) return Fail(TTF_GetError());
    ready_ = true;
    return Ok();
}

TTF_Font* SdlGlyphSource::Font(int pixelSize, bool bold) {
    if (!ready_ || pixelSize <= 0) return nullptr;
    // Clamping before the key is built lets out-of-range sizes share an entry: 2 is stored as 4,
    // 900 as 512.
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // A full cache is emptied as a whole: the request for a 25th font closes the 24 held, and
    // sizes still in use are opened again when next asked for.
    if (fonts_.size() >= kMaxFonts) {
        for (auto& [_, f] : fonts_)
            TTF_CloseFont(f);
        fonts_.clear();
    }
    TTF_Font* f = TTF_OpenFont(bold ? kBoldPath : kRegularPath, pixelSize);
    if (f == nullptr) return nullptr;
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts_.emplace(key, f);
    return f;
}

std::optional<FontMetrics> SdlGlyphSource::Metrics(int pixelSize, bool bold) {
    TTF_Font* font = Font(pixelSize, bold);
    if (font == nullptr) return std::nullopt;
    // SDL_ttf gives the descent as a negative number below the baseline; the sign is turned so
    // that -5 is returned as 5.
    return FontMetrics{TTF_FontAscent(font), -TTF_FontDescent(font), TTF_FontHeight(font),
                       TTF_FontLineSkip(font)};
}

std::optional<GlyphBitmap> SdlGlyphSource::Glyph(char32_t character, int pixelSize, bool bold) {
    TTF_Font* font = Font(pixelSize, bold);
    const auto c = static_cast<Uint32>(character);
    if (font == nullptr || !TTF_GlyphIsProvided32(font, c)) return std::nullopt;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    GlyphBitmap glyph;
    if (TTF_GlyphMetrics32(font, c, &minX, &maxX, &minY, &maxY, &glyph.advance) != 0)
        return std::nullopt;
    // SDL_ttf draws the glyph on a line of the font's height, its left edge at the pen or, for
    // a glyph reaching back before it, at its left bearing: cut out the part that has ink.
    SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, c, SDL_Color{255, 255, 255, 255});
    // Without a picture the glyph still carries its advance, so the text after it keeps its place.
    if (raw == nullptr) return glyph;
    // RGBA32 fixes the byte order in memory on either endianness, which puts alpha at offset 3 of
    // each pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (rgba == nullptr) return glyph;
    SDL_LockSurface(rgba);
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    // Rows are stepped by pitch, because a surface row may be longer than its pixels need.
    auto alpha = [&](int x, int y) { return pixels[y * rgba->pitch + x * 4 + 3]; };
    // The box starts inside out. If no pixel has ink, as for a space, x1 stays below x0 and the
    // bitmap stays empty.
    int x0 = rgba->w, x1 = -1, y0 = rgba->h, y1 = -1;
    for (int y = 0; y < rgba->h; ++y) {
        for (int x = 0; x < rgba->w; ++x) {
            if (alpha(x, y) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 >= x0) {
        glyph.width = x1 - x0 + 1;
        glyph.height = y1 - y0 + 1;
        // The surface begins at the pen, or at minX when that is negative: minX -2 with ink from
        // column 0 gives -2, minX 3 with ink from column 3 gives 3.
        glyph.left = std::min(minX, 0) + x0;
        // Measured upwards from the baseline: an ascent of 20 with ink from row 6 gives 14.
        glyph.top = TTF_FontAscent(font) - y0;
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x)
                glyph.coverage[static_cast<std::size_t>(y) * glyph.width + x] = alpha(x0 + x, y0 + y);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return glyph;
}

int SdlGlyphSource::Kerning(char32_t left, char32_t right, int pixelSize, bool bold) {
    TTF_Font* font = Font(pixelSize, bold);
    if (font == nullptr) return 0;
    return TTF_GetFontKerningSizeGlyphs32(font, static_cast<Uint32>(left),
                                          static_cast<Uint32>(right));
}

std::optional<int> SdlGlyphSource::LineWidth(std::u32string_view line, int pixelSize, bool bold) {
    TTF_Font* font = Font(pixelSize, bold);
    if (font == nullptr) return std::nullopt;
    // An empty line is 0 wide, but this comes after the font check, so a missing font still gives
    // no value.
    if (line.empty()) return 0;
    std::string utf8;
    for (char32_t c : line) {
        // SDL_ttf measures UTF-8 here, so each character is encoded in one to four bytes. U+20AC
        // takes the three-byte branch and becomes E2 82 AC.
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    int w = 0, h = 0;
    // The line is measured in one call, so the width covers the kerning between its characters.
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return std::nullopt;
    return w;
}

}  // namespace korvex
