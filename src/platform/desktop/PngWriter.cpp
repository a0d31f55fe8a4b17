/*
 * Encodes a captured image as PNG and puts it at the target path through a temporary file, which
 * is removed again if writing or renaming fails.
 */
#include "platform/desktop/PngWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/services/PngEncoder.h"

namespace korvex {

Result<void> PngWriter::WriteFile(const CapturedImage& image, const std::string& path) {
    const auto encoded = PngEncoder::Encode(image);
    if (!encoded) return encoded.failure();
    const std::vector<std::uint8_t>& bytes = *encoded;
    const std::string temporary = path + ".part";
    {
        std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
        if (f)
            f.write(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<std::streamsize>(bytes.size()));
        // Flushing here brings out a late error such as a full disk before the old target is
        // replaced; the enclosing block then closes the file ahead of the rename.
        if (!f || !f.flush()) {
            std::remove(temporary.c_str());
            return Fail("cannot write " + temporary);
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::remove(temporary.c_str());
        return Fail("cannot rename to " + path + ": " + ec.message());
    }
    return Ok();
}

}  // namespace korvex
