/*
 * Draws a frame by running the world renderer and then the interface renderer, which share the
 * world's resources and one store of text textures. That store calls back into this class to
 * compose and upload a text, and to delete its texture. Init comes before the first Render, with a
 * GL context current, and EndFrame closes each frame.
 */
#include "platform/gl/GlRenderer.h"

#include "core/scene/Scene.h"
#include "platform/gl/FrameGrabber.h"
#include "platform/gl/Gl.h"

namespace korvex {

namespace {
// Enough for every name above a full room of cars plus the interface, with room to spare.
constexpr std::size_t kTextEntries = 768;
constexpr std::size_t kTextPixels = 24u << 20;

// White, with the coverage as alpha: tinted when drawn, so a colour change needs no new texture.
TextImage Upload(const TextBitmap& bitmap) {
    // Every byte starts at 255 and only each fourth is overwritten, so a coverage of 128 becomes
    // 255, 255, 255, 128.
    std::vector<std::uint8_t> rgba(bitmap.coverage.size() * 4, 255);
    for (std::size_t i = 0; i < bitmap.coverage.size(); ++i)
        rgba[i * 4 + 3] = bitmap.coverage[i];
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap.width, bitmap.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    // Only level 0 is uploaded. GL's default minifying filter expects mipmaps and would leave the
    // texture incomplete, so a plain one is set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return TextImage{id, bitmap.width, bitmap.height};
}

void Release(const TextImage& image) {
    GLuint id = image.texture;
    if (id != 0) glDeleteTextures(1, &id);
}
}  // namespace

// The callback holds this renderer's address, so the object must stay where it is while text_
// lives. A text that cannot be composed yields no image and uploads nothing.
GlRenderer::GlRenderer(GlyphSource& glyphs)
    : glyphText_(glyphs),
      text_(kTextEntries, kTextPixels,
            [this](const TextKey& key) -> std::optional<TextImage> {
                std::optional<TextBitmap> bitmap = glyphText_.Compose(key);
                if (!bitmap) return std::nullopt;
                return Upload(*bitmap);
            },
            &Release) {}

Result<void> GlRenderer::Init() {
    // Stops at the first failure and returns its reason; the interface is not started when the
    // world fails.
    if (auto world = world_.Init(); !world) return world;
    if (auto ui = ui_.Init(); !ui) return ui;
    // The interface measures with the same glyphText_ that composes the drawn text, so layout and
    // drawing use the same glyph source.
    ui_.SetMeasure([this](const std::string& text, int pixelSize, bool bold) {
        return Measure(text, pixelSize, bold);
    });
    return Ok();
}

void GlRenderer::Render(Scene& scene, int width, int height, double time,
                        const UiSystem* overlay) {
    if (width <= 0 || height <= 0) return;  // minimised
    // The order decides what covers what: the world, then the scene's interface, then the overlay
    // on top.
    world_.Render(scene, width, height, text_);
    ui_.Render(scene.Ui(), Screen{width, height}, world_.Resources(), text_, time);
    if (overlay != nullptr) ui_.Render(*overlay, Screen{width, height}, world_.Resources(), text_, time);
}

void GlRenderer::EndFrame() {
    throttle_.EndFrame();
    text_.EndFrame();
}

std::optional<CapturedImage> GlRenderer::Capture(int width, int height, int scale,
                                                 const RenderFunction& render) {
    if (scale <= 1) return FrameGrabber::ReadBackBuffer(width, height);
    auto image = FrameGrabber::RenderScaled(width, height, scale, render);
    // The callback draws at the enlarged size, 3840 by 2160 for 1920 by 1080 at scale 2, so the
    // viewport is set back to the window's, even when the capture failed.
    glViewport(0, 0, width, height);
    return image;
}

Vec2 GlRenderer::Measure(const std::string& text, int pixelSize, bool bold) {
    return glyphText_.Measure(text, pixelSize, bold);
}

unsigned GlRenderer::TakeError() {
    const GLenum first = glGetError();
    if (first != GL_NO_ERROR) {
        // GL may hold several error flags and returns one per call. The rest are drained so that
        // they do not show up in a later check; the first is the one reported.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    return first;
}

std::string GlRenderer::ContextName() {
    // glGetString may return null, and building a std::string from null is undefined, so "?"
    // stands in.
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(r != nullptr ? r : "?") + ", OpenGL " + (v != nullptr ? v : "?");
}

GlRenderer::Stats GlRenderer::LastStats() const {
    // Draw calls are summed over both renderers, while the instances are the world's alone. The
    // interface part is whatever its latest Render left, so with an overlay it depends on how ui_
    // counts across two calls.
    return Stats{world_.LastStats().drawCalls + ui_.LastDrawCalls(), world_.LastStats().instances};
}

}  // namespace korvex
