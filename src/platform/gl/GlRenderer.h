#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/Result.h"
#include "core/math/Vec2.h"
#include "core/services/ScreenCapture.h"
#include "platform/gl/FrameThrottle.h"
#include "platform/gl/GlyphSource.h"
#include "platform/gl/GlyphText.h"
#include "platform/gl/SceneRenderer.h"
#include "platform/gl/TextCache.h"
#include "platform/gl/UiRenderer.h"

namespace korvex {

class Scene;
class UiSystem;

// What a backend draws a frame with, once it has a GL context (3.3 core, ES 3.0 or WebGL 2)
// current: the scene's cameras, its widgets and an overlay of the backend's own on top, text
// laid out from the backend's glyphs, pictures read back, and the throttle that keeps the game
// one frame ahead of the GPU.
class GlRenderer {
public:
    struct Stats {
        int drawCalls = 0;  // of the last frame
        int instances = 0;
    };
    using RenderFunction = std::function<void(int width, int height)>;

    explicit GlRenderer(GlyphSource& glyphs);
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Builds the shaders and buffers; fails with the compiler's log.
    Result<void> Init();
    // The frame into the bound framebuffer of `width` x `height` pixels; `time` (real seconds)
    // blinks the caret.
    void Render(Scene& scene, int width, int height, double time, const UiSystem* overlay);
    // After the frame is shown: this frame's texts may go, and the frame before is waited for.
    void EndFrame();
    // The frame just drawn (scale 1: the back buffer, before the swap), or `render` again into
    // an offscreen buffer of `scale` times the size.
    std::optional<CapturedImage> Capture(int width, int height, int scale,
                                         const RenderFunction& render);
    // Width of the widest line and height of all lines of a string, as it would be drawn.
    Vec2 Measure(const std::string& text, int pixelSize, bool bold);
    // The first OpenGL error since the last call (0: none); the others are dropped.
    unsigned TakeError();
    // The renderer and version the context reports.
    static std::string ContextName();

    Stats LastStats() const;
    const SceneRenderer& World() const { return world_; }

private:
    GlyphText glyphText_;
    TextCache text_;
    SceneRenderer world_;
    UiRenderer ui_;
    FrameThrottle throttle_;
};

}  // namespace korvex
