#pragma once

// The one way into OpenGL for the renderers: the OpenGL ES 3.0 header where that is all there
// is (a browser's WebGL 2, or KORVEX_GL_ES to check that nothing beyond it is used), else
// libepoxy, which loads desktop GL 3.3 core or GL ES 3.0 at run time.
#if defined(__EMSCRIPTEN__) || defined(KORVEX_GL_ES)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace korvex {

// Whether the current context speaks GL ES (its shaders start with "#version 300 es").
inline bool GlIsEs() {
#if defined(__EMSCRIPTEN__) || defined(KORVEX_GL_ES)
    return true;
#else
    return !epoxy_is_desktop_gl();
#endif
}

}  // namespace korvex
