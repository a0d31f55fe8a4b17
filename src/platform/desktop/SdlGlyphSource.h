#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/Result.h"
#include "platform/gl/GlyphSource.h"

typedef struct _TTF_Font TTF_Font;

namespace korvex {

// The desktop's glyphs: the DejaVu fonts rendered by SDL_ttf, a character at a time.
class SdlGlyphSource : public GlyphSource {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    SdlGlyphSource() = default;
    ~SdlGlyphSource() override;
    SdlGlyphSource(const SdlGlyphSource&) = delete;
    SdlGlyphSource& operator=(const SdlGlyphSource&) = delete;

    // False (with the reason) when SDL_ttf or the font files are missing; text is then not drawn.
    Result<void> Init();

    std::optional<FontMetrics> Metrics(int pixelSize, bool bold) override;
    std::optional<GlyphBitmap> Glyph(char32_t character, int pixelSize, bool bold) override;
    int Kerning(char32_t left, char32_t right, int pixelSize, bool bold) override;
    std::optional<int> LineWidth(std::u32string_view line, int pixelSize, bool bold) override;

private:
    TTF_Font* Font(int pixelSize, bool bold);

    bool ready_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace korvex
