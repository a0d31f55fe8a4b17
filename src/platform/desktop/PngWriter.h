#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Result.h"
#include "core/services/ScreenCapture.h"

namespace korvex {

// Writes captured frames to a path as 8-bit RGB PNG (no alpha channel; see PngEncoder).
class PngWriter {
public:
    // Writes next to the target first and renames, so a reader never sees half a file. Fails
    // when the image is empty or its pixel buffer has the wrong size, or on a write error.
    static Result<void> WriteFile(const CapturedImage& image, const std::string& path);
};

}  // namespace korvex
