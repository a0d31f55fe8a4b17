#include "platform/desktop/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace korvex {

namespace {
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
    auto* why = static_cast<std::string*>(png_get_error_ptr(png));
    if (why != nullptr) *why = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}
}  // namespace

namespace {
// Only plain values live in this frame: libpng reports errors by longjmp, which must not jump
// over C++ objects.
bool WritePng(png_structp png, png_infop info, int width, int height, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Screenshots are written while the game runs: favour speed over the last few percent.
    png_set_compression_level(png, 3);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}
}  // namespace

Result<std::vector<std::uint8_t>> PngWriter::Encode(const CapturedImage& image) {
    auto fail = [](const std::string& why) { return Fail(why); };
    if (image.width <= 0 || image.height <= 0) return fail("the image is empty");
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    if (image.rgb.size() != rowBytes * static_cast<std::size_t>(image.height)) {
        return fail("the pixel buffer does not match the image size");
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        // libpng's row pointers are not const, but it only reads them when writing.
        rows[y] = const_cast<png_bytep>(image.rgb.data() + y * rowBytes);
    }
    std::string why;
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &why, OnError, OnWarning);
    if (png == nullptr) return fail("libpng could not start");
    png_infop info = png_create_info_struct(png);
    bool ok = info != nullptr;
    if (ok) {
        png_set_write_fn(png, &bytes, AppendBytes, NoFlush);
        ok = WritePng(png, info, image.width, image.height, rows.data());
    }
    png_destroy_write_struct(&png, &info);
    if (!ok) return fail("PNG encoding failed: " + why);
    return bytes;
}

Result<void> PngWriter::WriteFile(const CapturedImage& image, const std::string& path) {
    const auto encoded = Encode(image);
    if (!encoded) return encoded.failure();
    const std::vector<std::uint8_t>& bytes = *encoded;
    const std::string temporary = path + ".part";
    {
        std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
        if (f)
            f.write(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<std::streamsize>(bytes.size()));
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
