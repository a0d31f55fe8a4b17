#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/Result.h"
#include "core/math/Vec2.h"
#include "platform/desktop/TextCache.h"

typedef struct _TTF_Font TTF_Font;

namespace korvex {

// Renders strings with SDL_ttf and the DejaVu fonts into white-on-transparent GL textures
// (tinted when drawn, so a colour change needs no new texture).
class FontRasterizer {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    FontRasterizer() = default;
    ~FontRasterizer();
    FontRasterizer(const FontRasterizer&) = delete;
    FontRasterizer& operator=(const FontRasterizer&) = delete;

    // False (with the reason) when SDL_ttf or the font files are missing; text is then not drawn.
    Result<void> Init();
    std::optional<TextImage> Rasterize(const TextKey& key);
    // Width of the widest line and height of all lines of a string drawn unwrapped; 0 x 0
    // without fonts.
    Vec2 Measure(const std::string& text, int pixelSize, bool bold);
    static void Release(const TextImage& image);

private:
    TTF_Font* Font(int pixelSize, bool bold);

    bool ready_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace korvex
