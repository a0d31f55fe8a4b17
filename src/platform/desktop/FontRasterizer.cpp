/*
 * Draws strings with SDL_ttf and uploads them as OpenGL textures, and measures strings without
 * drawing them. Init has to succeed first; until then Rasterize returns nothing and Measure
 * returns zero. Both get their fonts from Font, which keeps them open by size and weight.
 * Rasterize and Release need a current GL context, and a texture belongs to the caller until it is
 * passed to Release.
 */
#include "platform/desktop/FontRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <fstream>

namespace korvex {

namespace {
// Sizes come from window size × canvas scale; a long session of resizing should not keep
// every size ever seen open.
constexpr std::size_t kMaxFonts = 24;
}  // namespace

// The fonts must be closed before TTF_Quit shuts the library down.
FontRasterizer::~FontRasterizer() {
    for (auto& [_, f] : fonts_)
        TTF_CloseFont(f);
    if (ready_) TTF_Quit();
}

Result<void> FontRasterizer::Init() {
    if (ready_) return Ok();
    // The files are tried before SDL_ttf starts, so a missing font leaves nothing to undo and Init
    // can be called again.
    for (const char* path : {kRegularPath, kBoldPath}) {
        if (!std::ifstream(path)) {
            return Fail(std::string("font not found: ") + path +
                        " (Debian package fonts-dejavu-core)");
        }
    }
    if (TTF_Init() != 0) return Fail(TTF_GetError());
    ready_ = true;
    return Ok();
}

TTF_Font* FontRasterizer::Font(int pixelSize, bool bold) {
    auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // When a new font would exceed the limit, all are closed, not just the oldest. A returned
    // pointer is therefore good only until the next call of Font.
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

std::optional<TextImage> FontRasterizer::Rasterize(const TextKey& key) {
    if (!ready_ || key.text.empty() || key.pixelSize <= 0) return std::nullopt;
    // Sizes outside 4 to 512 are drawn at the nearest limit: 600 becomes 512. Measure clamps the
    // same way, so the two agree.
    TTF_Font* font = Font(std::clamp(key.pixelSize, 4, 512), key.bold);
    if (font == nullptr) return std::nullopt;
    // The alignment is stored in the font, which other texts share, so it is set on each call.
    // Values other than 0 and 2 mean centred.
    TTF_SetFontWrappedAlign(font, key.align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                  : key.align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                   : TTF_WRAPPED_ALIGN_CENTER);
    // A wrap width of 0 breaks only at newlines; negative widths are treated as 0.
    SDL_Surface* raw =
        TTF_RenderUTF8_Blended_Wrapped(font, key.text.c_str(), SDL_Color{255, 255, 255, 255},
                                       static_cast<Uint32>(std::max(key.wrapWidth, 0)));
    if (raw == nullptr) return std::nullopt;
    // This format has the bytes in the order R, G, B, A on every machine, as the upload below
    // expects.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (rgba == nullptr) return std::nullopt;
    TextImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    SDL_LockSurface(rgba);
    // Rows may be padded; upload them one pitch apart.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL counts the row length in pixels and SDL the pitch in bytes, at 4 bytes per pixel.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba->pixels);
    // The setting belongs to the context and would skew later uploads of other widths.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    // GL's default minifying filter needs mipmaps; with only level 0 uploaded the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    image.texture = id;
    return image;
}

Vec2 FontRasterizer::Measure(const std::string& text, int pixelSize, bool bold) {
    if (!ready_ || text.empty() || pixelSize <= 0) return {0, 0};
    TTF_Font* font = Font(std::clamp(pixelSize, 4, 512), bold);
    if (font == nullptr) return {0, 0};
    int widest = 0, lines = 0;
    std::size_t start = 0;
    // The <= counts an empty last line too: "a\n" gives two lines.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0)
            widest = std::max(widest, w);
        ++lines;
        start = end + 1;
    }
    // The first line takes the full font height and each further one a line skip, so three lines
    // are one height plus two skips.
    const int height = TTF_FontHeight(font) + (lines - 1) * TTF_FontLineSkip(font);
    return {static_cast<float>(widest), static_cast<float>(height)};
}

// The image keeps its old id afterwards and must not be drawn again.
void FontRasterizer::Release(const TextImage& image) {
    GLuint id = image.texture;
    if (id != 0) glDeleteTextures(1, &id);
}

}  // namespace korvex
