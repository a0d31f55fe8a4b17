/*
 * Compiles and links a vertex and a fragment shader into one program. Load looks both sources up
 * by name and passes them to Build, which puts the header and the defines before each, compiles
 * and links them, and then swaps the result in. All of it needs a current GL context.
 */
#include "platform/gl/GlProgram.h"

#include <vector>

#include "platform/gl/ShaderSources.h"

namespace korvex {

namespace {
// The shader, or the compiler's log.
Result<GLuint> Compile(GLenum type, const std::string& source) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // GL's length includes the closing zero. At least one zeroed byte is kept, so a missing
        // log still reads as an empty string.
        std::vector<char> buffer(static_cast<std::size_t>(std::max(length, 1)));
        glGetShaderInfoLog(s, length, nullptr, buffer.data());
        glDeleteShader(s);
        return Fail(buffer.data());
    }
    return s;
}
}  // namespace

GlProgram::~GlProgram() {
    if (program_ != 0) glDeleteProgram(program_);
}

std::string GlProgram::Header(bool fragment) {
    // GLSL ES has no default float precision in fragment shaders, so one is declared; desktop GLSL
    // accepts the line as well.
    const char* precision = fragment ? "precision highp float;\n" : "";
    return std::string(GlIsEs() ? "#version 300 es\n" : "#version 330 core\n") +
           precision;
}

Result<void> GlProgram::Load(std::string_view vertexFile, std::string_view fragmentFile,
                             std::string_view defines) {
    const auto vertex = ShaderSource(vertexFile);
    const auto fragment = ShaderSource(fragmentFile);
    if (!vertex || !fragment)
        return Fail("no shader " + std::string(!vertex ? vertexFile : fragmentFile));
    return Build(std::string(vertexFile) + " + " + std::string(fragmentFile), *vertex, *fragment,
                 defines);
}

Result<void> GlProgram::Build(std::string_view name, std::string_view vertex,
                              std::string_view fragment, std::string_view defines) {
    const std::string d(defines);
    // The header comes first because #version must precede everything else in the source, the
    // defines included.
    const auto vertexShader = Compile(GL_VERTEX_SHADER, Header(false) + d + std::string(vertex));
    if (!vertexShader) return Fail(std::string(name) + " vertex shader: " + vertexShader.error());
    const GLuint vs = *vertexShader;
    const auto fragmentShader =
        Compile(GL_FRAGMENT_SHADER, Header(true) + d + std::string(fragment));
    if (!fragmentShader) {
        // The vertex shader has already compiled and belongs to no program yet, so it has to be
        // freed here.
        glDeleteShader(vs);
        return Fail(std::string(name) + " fragment shader: " + fragmentShader.error());
    }
    const GLuint fs = *fragmentShader;
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program, so this is
    // right whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> buffer(static_cast<std::size_t>(std::max(length, 1)));
        glGetProgramInfoLog(p, length, nullptr, buffer.data());
        glDeleteProgram(p);
        return Fail(std::string(name) + " link: " + buffer.data());
    }
    // The old program is replaced only now, so a failed Build leaves it usable. Uniform locations
    // taken from it do not carry over to the new one.
    if (program_ != 0) glDeleteProgram(program_);
    program_ = p;
    return Ok();
}

}  // namespace korvex
