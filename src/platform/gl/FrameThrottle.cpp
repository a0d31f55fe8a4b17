#include "platform/gl/FrameThrottle.h"

namespace korvex {

namespace {
// A GPU that takes longer than this for one frame is hung or gone; the game goes on rather
// than freezing with it.
constexpr GLuint64 kWaitStepNs = 50'000'000;
constexpr int kMaxWaitSteps = 40;
}  // namespace

FrameThrottle::~FrameThrottle() {
    if (previous_ != nullptr) glDeleteSync(previous_);
}

void FrameThrottle::EndFrame() {
#ifdef __EMSCRIPTEN__
    // A browser keeps its page's frames in step with the GPU itself, and WebGL waits on no
    // fence.
    return;
#endif
    if (previous_ != nullptr) {
        for (int i = 0; i < kMaxWaitSteps; ++i) {
            const GLenum r = glClientWaitSync(previous_, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitStepNs);
            if (r != GL_TIMEOUT_EXPIRED) break;
        }
        glDeleteSync(previous_);
    }
    previous_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

}  // namespace korvex
