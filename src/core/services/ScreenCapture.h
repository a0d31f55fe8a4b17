#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace korvex {

// A picture of the rendered screen: 8-bit RGB rows, top row first.
struct CapturedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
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

private:
    Provider provider_;
};

}  // namespace korvex
