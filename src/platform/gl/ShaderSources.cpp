/*
 * Finds a shader's embedded text by walking the table linearly to its null name, returning a view
 * without copying.
 */
#include "platform/gl/ShaderSources.h"

namespace korvex {

std::optional<std::string_view> ShaderSource(std::string_view name) {
    for (const EmbeddedShader* s = EmbeddedShaderTable(); s->name != nullptr; ++s) {
        if (name == s->name) return std::string_view(reinterpret_cast<const char*>(s->data), s->size);
    }
    return std::nullopt;
}

}  // namespace korvex
