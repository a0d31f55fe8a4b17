/*
 * Turns PNG bytes or a PNG file into plain 8-bit RGB pixels that a test can compare. The file
 * variant only loads the bytes and hands them on, and both report failure as an empty optional.
 */
#pragma once

#include <png.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace korvex::test {

struct DecodedPng {
    int width = 0;
    int height = 0;
    int channels = 0;               // as stored in the file: 3 for RGB, 4 for RGBA
    std::vector<std::uint8_t> rgb;  // always 3 per pixel, top row first

    // No bounds check: x and y must lie inside the image. In an image 10 wide, pixel (2, 1) starts
    // at byte (1 * 10 + 2) * 3 = 36.
    const std::uint8_t* At(int x, int y) const {
        return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    }
};

// Decodes with libpng's own reader, independent of the writer under test.
inline std::optional<DecodedPng> DecodePng(const std::vector<std::uint8_t>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    DecodedPng out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // Must be read before the format is overwritten below, which also sets the size of the buffer.
    out.channels = PNG_IMAGE_SAMPLE_CHANNELS(image.format);
    image.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, as At() expects. With no background given,
    // transparent pixels are blended onto the zero-filled buffer, so they come out dark.
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

inline std::optional<DecodedPng> DecodePngFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                                    std::istreambuf_iterator<char>());
    return DecodePng(bytes);
}

}  // namespace korvex::test
