#pragma once

#include <cstdint>
#include <vector>

#include "core/Result.h"
#include "core/services/ScreenCapture.h"

namespace korvex {

// Encodes captured pictures as 8-bit RGB PNG (no alpha channel), on every platform: rows are
// filtered the way that suits each best and compressed with deflate (LZ77 matches, fixed codes).
class PngEncoder {
public:
    // Fails when the image is empty or its pixel buffer has the wrong size.
    static Result<std::vector<std::uint8_t>> Encode(const CapturedImage& image);
};

}  // namespace korvex
