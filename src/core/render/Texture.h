#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Color.h"

namespace korvex {

// An RGBA8 image in memory; renderers upload it when `version` changes.
class Texture {
public:
    Texture(std::string name, int width, int height);

    std::string name;
    bool repeat = true;
    bool smooth = true;

    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    std::uint64_t Version() const { return version_; }

    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    void Fill(const Color& c);
    // Call after a batch of SetPixel calls so renderers pick the change up.
    void Apply() { ++version_; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace korvex
