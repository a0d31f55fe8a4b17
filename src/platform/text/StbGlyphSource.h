#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Result.h"
#include "platform/gl/GlyphSource.h"

namespace korvex {

// Glyphs of TrueType fonts (a regular and a bold face) by stb_truetype, compiled from the same
// source in every build, so the same pixels wherever it runs: the browser's glyph source, and
// one the desktop can take for the same look. The pixel size is the em, as SDL_ttf takes it.
class StbGlyphSource final : public GlyphSource {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Fails (naming the file) when a font cannot be read or is no TrueType font.
    static Result<std::unique_ptr<StbGlyphSource>> FromFiles(const std::string& regular,
                                                             const std::string& bold);
    static Result<std::unique_ptr<StbGlyphSource>> FromBytes(std::vector<std::uint8_t> regular,
                                                             std::vector<std::uint8_t> bold);
    ~StbGlyphSource() override;

    std::optional<FontMetrics> Metrics(int pixelSize, bool bold) override;
    std::optional<GlyphBitmap> Glyph(char32_t character, int pixelSize, bool bold) override;
    int Kerning(char32_t left, char32_t right, int pixelSize, bool bold) override;
    // The advances and kerning summed in fractions of a pixel.
    std::optional<int> LineWidth(std::u32string_view line, int pixelSize, bool bold) override;

private:
    struct Face;
    StbGlyphSource() = default;
    const Face* FaceOf(bool bold) const { return bold ? bold_.get() : regular_.get(); }

    std::unique_ptr<Face> regular_;
    std::unique_ptr<Face> bold_;
};

}  // namespace korvex
