#include "platform/web/WebMainLoop.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace korvex {

namespace {

struct Loop {
    std::function<bool(double)> frame;
    double last = 0;  // milliseconds
};

void Step(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    const double now = emscripten_get_now();
    const double dt = loop->last == 0 ? 1.0 / 60.0 : (now - loop->last) / 1000.0;
    loop->last = now;
    if (!loop->frame(std::clamp(dt, 0.0, WebMainLoop::kMaxFrameSeconds))) {
        emscripten_cancel_main_loop();
        delete loop;
    }
}

}  // namespace

void WebMainLoop::Run(std::function<bool(double dt)> frame) {
    // 0 frames a second: the browser's own pace; 1: main() does not go on past this.
    emscripten_set_main_loop_arg(&Step, new Loop{std::move(frame)}, 0, 1);
    std::abort();  // not reached: the call above does not return
}

}  // namespace korvex
