#include "platform/desktop/PngWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "support/PngDecode.h"

namespace korvex {
namespace {

CapturedImage Gradient(int w, int h) {
    CapturedImage img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            img.rgb.push_back(static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1)));
            img.rgb.push_back(static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1)));
            img.rgb.push_back(static_cast<std::uint8_t>((x * 7 + y * 13) & 0xff));
        }
    }
    return img;
}

TEST(PngWriter, DecodesBackToTheSamePixelsAsRgbWithoutAlpha) {
    // Odd widths catch row-stride mistakes; 1 x 1 and a tall strip catch off-by-one rows.
    for (auto [w, h] :
         {std::pair{37, 23}, std::pair{1, 1}, std::pair{3, 64}, std::pair{640, 360}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        CapturedImage img = Gradient(w, h);
        const auto bytes = PngWriter::Encode(img);
        ASSERT_TRUE(bytes) << bytes.error();
        auto decoded = test::DecodePng(*bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, w);
        EXPECT_EQ(decoded->height, h);
        EXPECT_EQ(decoded->channels, 3);
        EXPECT_EQ(decoded->rgb, img.rgb);
    }
}

TEST(PngWriter, RefusesImagesWhoseBufferDoesNotMatchTheirSize) {
    CapturedImage empty;
    CapturedImage shortBuffer = Gradient(8, 8);
    shortBuffer.rgb.pop_back();
    CapturedImage negative = Gradient(4, 4);
    negative.width = -4;
    for (const CapturedImage* img : {&empty, &shortBuffer, &negative}) {
        const auto bytes = PngWriter::Encode(*img);
        EXPECT_FALSE(bytes);
        EXPECT_FALSE(bytes.error().empty());
    }
}

TEST(PngWriter, WritesTheFileWholeAndReportsUnwritablePaths) {
    auto dir =
        std::filesystem::temp_directory_path() / ("korvex-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "shot.png").string();
    CapturedImage img = Gradient(16, 9);
    ASSERT_TRUE(PngWriter::WriteFile(img, path));
    auto decoded = test::DecodePngFile(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgb, img.rgb);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    const auto written = PngWriter::WriteFile(img, (dir / "missing" / "shot.png").string());
    EXPECT_FALSE(written);
    EXPECT_NE(written.error().find("cannot write"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korvex
