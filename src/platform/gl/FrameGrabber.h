#pragma once

#include <functional>
#include <optional>

#include "core/services/ScreenCapture.h"

namespace korvex {

// Reads rendered frames back from the GPU as top-row-first RGB.
class FrameGrabber {
public:
    using RenderFunction = std::function<void(int width, int height)>;

    // The back buffer of the window, before it is swapped.
    static std::optional<CapturedImage> ReadBackBuffer(int width, int height);
    // Bigger pictures are rendered again into an offscreen framebuffer at `scale` times the
    // size, so they are sharp rather than blown-up pixels.
    static std::optional<CapturedImage> RenderScaled(int width, int height, int scale,
                                                     const RenderFunction& render);
};

}  // namespace korvex
