#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/services/ScreenCapture.h"

namespace korvex {

// Encodes captured frames as 8-bit RGB PNG (no alpha channel).
class PngWriter {
public:
    // False (with the reason) when the image is empty or its pixel buffer has the wrong size.
    static bool Encode(const CapturedImage& image, std::vector<std::uint8_t>& out,
                       std::string* error = nullptr);
    // Writes next to the target first and renames, so a reader never sees half a file.
    static bool WriteFile(const CapturedImage& image, const std::string& path,
                          std::string* error = nullptr);
};

}  // namespace korvex
