/*
 * Checks PNG output by a round trip: images built in memory are encoded, decoded again by the test
 * support code and compared byte for byte with the source pixels. The encoder is tested on bytes
 * in memory, including buffers it has to refuse, and the writer on real files in a temporary
 * directory. Gradient and Filled build the images as tightly packed rows of three bytes per pixel,
 * the layout the comparisons rely on.
 */
#include "platform/desktop/PngWriter.h"

#include "core/services/PngEncoder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <random>

#include "support/PngDecode.h"

namespace korvex {
namespace {

// Red runs from 0 to 255 across and green from 0 to 255 down, while blue wraps at 256, so swapped
// axes or channels show up. For w = 37 the last column gives 36 * 255 / 36 = 255. The std::max
// keeps a side of one pixel from dividing by zero.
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

// Calls `pixel` once per pixel, row by row from the left, which matters for callbacks with state
// such as the noise case. Values are cut to their low eight bits.
CapturedImage Filled(int w, int h, const std::function<std::array<int, 3>(int x, int y)>& pixel) {
    CapturedImage img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c : pixel(x, y))
                img.rgb.push_back(static_cast<std::uint8_t>(c));
        }
    }
    return img;
}

// The engine's own encoder (core has no libpng), read back by libpng's decoder.
TEST(PngEncoder, DecodesBackToTheSamePixelsAsRgbWithoutAlpha) {
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random(7);
    struct Case {
        const char* name;
        CapturedImage image;
    };
    const Case cases[] = {
        // Odd widths catch row-stride mistakes; 1 x 1 and a tall strip catch off-by-one rows.
        {"gradient 37 x 23", Gradient(37, 23)},
        {"1 x 1", Gradient(1, 1)},
        {"strip 3 x 64", Gradient(3, 64)},
        {"gradient 640 x 360", Gradient(640, 360)},
        // Long runs: matches of the longest length, again and again.
        {"one colour", Filled(300, 200,
                              [](int, int) {
                                  return std::array{30, 120, 200};
                              })},
        // Nothing to match: literals only.
        {"noise", Filled(97, 61,
                         [&](int, int) {
                             return std::array{static_cast<int>(random() & 0xff),
                                               static_cast<int>(random() & 0xff),
                                               static_cast<int>(random() & 0xff)};
                         })},
        // Repeats at every distance up to the window's end.
        {"stripes",
         Filled(1500, 40,
                [](int x, int y) {
                    return std::array{(x * 7 + y) % 256, (x / 3) % 256, (x * x + y * 5) % 251};
                })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = PngEncoder::Encode(c.image);
        // Stops here on failure, since the next line dereferences the result.
        ASSERT_TRUE(bytes) << bytes.error();
        auto decoded = test::DecodePng(*bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, c.image.width);
        EXPECT_EQ(decoded->height, c.image.height);
        EXPECT_EQ(decoded->channels, 3);
        EXPECT_EQ(decoded->rgb, c.image.rgb);
    }
    // Compressed, not stored: a screen of one colour takes a few kilobytes, not 180.
    const auto plain = PngEncoder::Encode(cases[4].image);
    // Index 4 is the "one colour" case, 300 * 200 * 3 = 180000 bytes raw; a case inserted before
    // it would shift the index.
    EXPECT_LT(plain->size(), 4000u);
}

TEST(PngEncoder, RefusesImagesWhoseBufferDoesNotMatchTheirSize) {
    CapturedImage empty;
    CapturedImage shortBuffer = Gradient(8, 8);
    // 8 x 8 pixels need 192 bytes; this leaves 191.
    shortBuffer.rgb.pop_back();
    CapturedImage negative = Gradient(4, 4);
    // The 48 bytes stay in place, so the negative width alone makes this image invalid.
    negative.width = -4;
    for (const CapturedImage* img : {&empty, &shortBuffer, &negative}) {
        const auto bytes = PngEncoder::Encode(*img);
        EXPECT_FALSE(bytes);
        EXPECT_FALSE(bytes.error().empty());
    }
}

TEST(PngWriter, WritesTheFileWholeAndReportsUnwritablePaths) {
    // The process id keeps test processes running at the same time out of each other's directory.
    auto dir =
        std::filesystem::temp_directory_path() / ("korvex-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "shot.png").string();
    CapturedImage img = Gradient(16, 9);
    ASSERT_TRUE(PngWriter::WriteFile(img, path));
    auto decoded = test::DecodePngFile(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgb, img.rgb);
    // No partial file may remain beside the finished one after a successful write.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    // The directory "missing" is not created, so the file cannot be opened for writing.
    const auto written = PngWriter::WriteFile(img, (dir / "missing" / "shot.png").string());
    EXPECT_FALSE(written);
    EXPECT_NE(written.error().find("cannot write"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korvex
