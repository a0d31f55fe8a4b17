/*
 * Makes the WebGL 2 context on the page's canvas and keeps its pixel size in step with the layout.
 * Open comes first and leaves the context current; Fit can then be called each frame and changes
 * the canvas only when the size differs.
 */
#include "platform/web/WebCanvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace korvex {

WebCanvas::~WebCanvas() {
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

Result<void> WebCanvas::Open() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // The renderer smooths its own edges where it needs to; multisampling a software
    // renderer's buffer would cost every frame.
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    // The browser may discard the picture once it has shown it, so pixels must be read back in the
    // same turn as they are drawn.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(selector_.c_str(), &attributes);
    if (context <= 0) return Fail("this browser has no WebGL 2");
    // Stored before the next check, so the destructor frees the context even if that fails.
    context_ = static_cast<int>(context);
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS)
        return Fail("the WebGL 2 context cannot be used");
    return Ok();
}

void WebCanvas::Fit(int& width, int& height) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(selector_.c_str(), &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // CSS pixels times the device ratio: 800 wide at 1.5 gives 1200. A hidden canvas measures 0
    // and still gets one pixel.
    int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (const int side = std::max(w, h); side > kMaxSide) {
        // Both sides shrink by one factor, which keeps the proportions.
        const double shrink = static_cast<double>(kMaxSide) / side;
        w = std::max(1, static_cast<int>(w * shrink));
        h = std::max(1, static_cast<int>(h * shrink));
    }
    // Setting a canvas's size clears it even if the size is the same, so this is done only on a
    // change.
    if (w != width_ || h != height_) {
        emscripten_set_canvas_element_size(selector_.c_str(), w, h);
        width_ = w;
        height_ = h;
    }
    width = width_;
    height = height_;
}

}  // namespace korvex
