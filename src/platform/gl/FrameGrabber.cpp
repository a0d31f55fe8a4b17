/*
 * Copies pixels from a framebuffer into a CapturedImage, dropping alpha and turning the rows over.
 * ReadBackBuffer reads what the window has already drawn, while RenderScaled builds a temporary
 * framebuffer, has the caller draw into it and reads that. Both need a current GL context and
 * finish in ReadBound, which reads whichever framebuffer is bound for reading.
 */
#include "platform/gl/FrameGrabber.h"

#include "platform/gl/Gl.h"

#include <cstring>
#include <vector>

namespace korvex {

namespace {
// RGBA is the one read format every GL and GL ES implementation accepts.
CapturedImage ReadBound(int width, int height) {
    // Widening the width first keeps the whole product in size_t, so a large picture does not
    // overflow int.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    CapturedImage image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    // With a height of 3, output row 0 comes from GL row 2 and output row 2 from GL row 0.
    for (int y = 0; y < height; ++y) {
        // GL rows start at the bottom.
        const std::uint8_t* src =
            rgba.data() + static_cast<std::size_t>(height - 1 - y) * width * 4;
        std::uint8_t* dst = image.rgb.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            dst[x * 3] = src[x * 4];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return image;
}
}  // namespace

std::optional<CapturedImage> FrameGrabber::ReadBackBuffer(int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    return ReadBound(width, height);
}

std::optional<CapturedImage> FrameGrabber::RenderScaled(int width, int height, int scale,
                                                        const RenderFunction& render) {
    if (width <= 0 || height <= 0 || scale < 1) return std::nullopt;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    const int w = width * scale, h = height * scale;
    // Checked before any GL object exists, so this early return has nothing to release.
    if (w > maxSize || h > maxSize) return std::nullopt;
    GLuint fbo = 0, colour = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    std::optional<CapturedImage> image;
    // An incomplete framebuffer skips the drawing but still reaches the clean-up below, and the
    // result stays empty.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        render(w, h);
        // The callback may have bound other framebuffers while drawing, so the read side is
        // pointed back here.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        image = ReadBound(w, h);
    }
    // The window's framebuffer is bound again, so later drawing does not depend on the one deleted
    // here.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &depth);
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &fbo);
    return image;
}

}  // namespace korvex
