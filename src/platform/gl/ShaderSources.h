#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace korvex {

// A shader of src/platform/gl/shaders/, compiled into the binary.
struct EmbeddedShader {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

// Null-terminated table of every shader (generated at build time).
const EmbeddedShader* EmbeddedShaderTable();

// The text of shaders/<name> ("lit.frag"), or nothing when there is no such file.
std::optional<std::string_view> ShaderSource(std::string_view name);

}  // namespace korvex
