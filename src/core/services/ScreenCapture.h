#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"

namespace korvex {

class FileStore;

// A picture of the rendered screen: 8-bit RGB rows, top row first.
struct CapturedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// A picture asked for with ScreenCapture::CaptureToFile: the file it goes to and, once the
// frame has been rendered, whether it was written.
class CaptureFile {
public:
    const std::string& Name() const { return name_; }
    int Scale() const { return scale_; }
    bool Done() const { return outcome_.has_value(); }
    // Once done: written, or why not (nothing rendered, the disk refused).
    const Result<void>& Outcome() const { return *outcome_; }

private:
    friend class ScreenCapture;
    std::string name_;
    int scale_ = 1;
    std::optional<Result<void>> outcome_;
};

// Reads the frame that has just been rendered. The backend provides it; it is valid from the
// end-of-frame step, where routines that awaited EndOfFrame() call Capture.
class ScreenCapture {
public:
    using Provider = std::function<std::optional<CapturedImage>(int scale)>;
    void SetProvider(Provider p) { provider_ = std::move(p); }
    bool Available() const { return static_cast<bool>(provider_); }
    // The window's pixels times an integer factor (1 or more); nothing without a renderer.
    std::optional<CapturedImage> Capture(int scale = 1) const {
        if (!provider_) return std::nullopt;
        return provider_(scale < 1 ? 1 : scale);
    }

    // Captures the frame now (in the end-of-frame step) and writes it as a PNG file of the data
    // directory, replacing the file whole.
    Result<void> SaveToFile(FileStore& files, std::string_view name, int scale = 1) const;
    // The picture of the frame under way, written to `name` once the frame has been rendered
    // (the scene does it at the end of the frame; one asked for between frames is the next
    // frame's). The returned record tells when it is done and how it went.
    std::shared_ptr<const CaptureFile> CaptureToFile(std::string name, int scale = 1);
    // The scene's end-of-frame step: writes every picture asked for.
    void WritePending(FileStore& files);

private:
    Provider provider_;
    std::vector<std::shared_ptr<CaptureFile>> pending_;
};

}  // namespace korvex
