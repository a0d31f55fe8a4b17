#pragma once

#include "platform/gl/Gl.h"

#include <string>
#include <string_view>

#include "core/Result.h"

namespace korvex {

// A linked vertex + fragment shader. Sources are written without a #version line: the common
// subset of GLSL 3.30 core and GLSL ES 3.00 (WebGL 2), so each kind of GL only swaps the header.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Fails with the compiler's or linker's log.
    // `defines` ("#define X\n" lines) go before both sources: a variant of one shader.
    Result<void> Build(std::string_view name, std::string_view vertex, std::string_view fragment,
                       std::string_view defines = {});
    // From the embedded shaders of shaders/ ("lit.vert", "lit.frag").
    Result<void> Load(std::string_view vertexFile, std::string_view fragmentFile,
                      std::string_view defines = {});
    void Use() const { glUseProgram(program_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    GLuint Id() const { return program_; }

    // The header put before every shader source, for the current context's kind of GL.
    static std::string Header(bool fragment);

private:
    GLuint program_ = 0;
};

}  // namespace korvex
