#pragma once

#include "platform/gl/Gl.h"

namespace korvex {

// Keeps the game at most one frame ahead of the GPU. A window's swap usually does this by
// itself, but not every surface waits: an offscreen one (SDL's offscreen driver, a pbuffer)
// swaps without flushing, and a software renderer then queues frame after frame, each holding
// its commands and buffers, until memory runs out.
class FrameThrottle {
public:
    FrameThrottle() = default;
    ~FrameThrottle();
    FrameThrottle(const FrameThrottle&) = delete;
    FrameThrottle& operator=(const FrameThrottle&) = delete;

    // After the frame's last command (after the swap): waits for the frame before it, then
    // marks this one and sends it on its way.
    void EndFrame();

private:
    GLsync previous_ = nullptr;
};

}  // namespace korvex
