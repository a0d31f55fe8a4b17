/*
 * Stores an image as rows of four bytes per pixel and converts colours to and from them. SetPixel
 * leaves the version alone, so Apply must follow a batch of writes; Fill calls it itself.
 */
#include "core/render/Texture.h"

#include <algorithm>

namespace korvex {

namespace {
std::uint8_t ToByte(float v) {
    // Adding 0.5 rounds to the nearest byte: an input of 0.5 becomes 128, not 127.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

Texture::Texture(std::string name_, int width, int height)
    : name(std::move(name_)),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 255) {}

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
    // Reads outside the image give the nearest edge pixel, whereas SetPixel ignores such writes.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f,
            pixels_[i + 3] / 255.0f};
}

void Texture::Fill(const Color& c) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x)
            SetPixel(x, y, c);
    }
    Apply();
}

}  // namespace korvex
