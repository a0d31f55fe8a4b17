/*
 * Turns the rendered frame into PNG files, either at once or through a queue of requests that is
 * drained at the end of the frame. Each request is a record shared with the caller, who sees the
 * outcome there once the queue has been worked off.
 */
#include "core/services/ScreenCapture.h"

#include "core/services/FileStore.h"
#include "core/services/PngEncoder.h"

namespace korvex {

Result<void> ScreenCapture::SaveToFile(FileStore& files, std::string_view name, int scale) const {
    const std::optional<CapturedImage> image = Capture(scale);
    if (!image) return Fail("no picture of the screen: nothing is rendered here");
    auto png = PngEncoder::Encode(*image);
    if (!png) return png.failure();
    if (auto written = files.WriteAtomic(name, *png); !written)
        return Fail("cannot write " + files.Describe(name) + ": " + written.error());
    return Ok();
}

std::shared_ptr<const CaptureFile> ScreenCapture::CaptureToFile(std::string name, int scale) {
    auto request = std::make_shared<CaptureFile>();
    request->name_ = std::move(name);
    request->scale_ = scale < 1 ? 1 : scale;
    pending_.push_back(request);
    return request;
}

void ScreenCapture::WritePending(FileStore& files) {
    std::vector<std::shared_ptr<CaptureFile>> due;
    // Swapping empties the queue first, so each request is tried once, even if it fails, and one
    // added during the loop waits for the next call.
    due.swap(pending_);
    for (const auto& request : due)
        request->outcome_ = SaveToFile(files, request->name_, request->scale_);
}

}  // namespace korvex
