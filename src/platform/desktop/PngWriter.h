#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Result.h"
#include "core/services/ScreenCapture.h"

namespace korvex {

// Encodes captured frames as 8-bit RGB PNG (no alpha channel).
class PngWriter {
public:
    // Fails when the image is empty or its pixel buffer has the wrong size.
    static Result<std::vector<std::uint8_t>> Encode(const CapturedImage& image);
    // Writes next to the target first and renames, so a reader never sees half a file.
    static Result<void> WriteFile(const CapturedImage& image, const std::string& path);
};

}  // namespace korvex
