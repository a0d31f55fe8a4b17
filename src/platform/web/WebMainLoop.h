#pragma once

#include <functional>

namespace korvex {

// The page's frames: `frame` runs once a browser frame (requestAnimationFrame) with the seconds
// since the last one, until it returns false. The browser must get control back between frames,
// so this never returns to its caller: main() ends here and the frames go on.
class WebMainLoop {
public:
    // A hidden tab gets no frames; coming back is one frame of at most this long, not a jump.
    static constexpr double kMaxFrameSeconds = 0.25;

    [[noreturn]] static void Run(std::function<bool(double dt)> frame);
};

}  // namespace korvex
