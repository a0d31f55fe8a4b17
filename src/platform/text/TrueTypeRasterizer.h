#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Result.h"
#include "platform/text/TextRasterizer.h"

namespace korvex {

// Text from TrueType fonts (a regular and a bold face) by stb_truetype, the same pixels on every
// platform. Lines are set with the fonts' kerning; a line is ascent + descent high and lines are
// a line gap apart, as the desktop's font library sets them.
class TrueTypeRasterizer final : public TextRasterizer {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Fails (naming the file) when a font cannot be read or is no TrueType font.
    static Result<std::unique_ptr<TrueTypeRasterizer>> FromFiles(const std::string& regular,
                                                                 const std::string& bold);
    static Result<std::unique_ptr<TrueTypeRasterizer>> FromBytes(std::vector<std::uint8_t> regular,
                                                                 std::vector<std::uint8_t> bold);
    ~TrueTypeRasterizer() override;

    std::optional<TextBitmap> Rasterize(const TextRun& run) override;
    Vec2 Measure(const std::string& text, int pixelSize, bool bold) override;

private:
    struct Face;
    TrueTypeRasterizer() = default;

    std::unique_ptr<Face> regular_;
    std::unique_ptr<Face> bold_;
};

}  // namespace korvex
