#pragma once

#include "platform/gl/Gl.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "core/math/Vec3.h"
#include "core/render/Mesh.h"
#include "core/render/Texture.h"

namespace korvex {

struct GpuMesh {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    Vec3 boundsCentre;
    float boundsRadius = 0;
};

// GPU copies of meshes and textures, made on first use. Keyed by address, but each entry keeps a
// weak reference so an address reused by a new mesh or texture is never mistaken for the old one.
class GpuResources {
public:
    GpuResources() = default;
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    // Creates the 1 x 1 white texture that untextured draws sample.
    void Init();
    // Vertex attributes 0..2 (position, normal, uv) are set up in the vertex array.
    const GpuMesh& Mesh(const MeshPtr& mesh);
    // Re-uploaded when the texture's version changes.
    GLuint Texture(const TexturePtr& texture);
    GLuint White() const { return white_; }
    // Drops the GPU copies of meshes and textures that no longer exist.
    void Collect();

    std::size_t MeshCount() const { return meshes_.size(); }
    std::size_t TextureCount() const { return textures_.size(); }

private:
    struct MeshEntry {
        std::weak_ptr<const korvex::Mesh> source;
        GpuMesh gpu;
    };
    struct TextureEntry {
        std::weak_ptr<korvex::Texture> source;
        GLuint id = 0;
        std::uint64_t version = 0;
    };
    static void Free(GpuMesh& m);

    std::unordered_map<const korvex::Mesh*, MeshEntry> meshes_;
    std::unordered_map<const korvex::Texture*, TextureEntry> textures_;
    GLuint white_ = 0;
};

}  // namespace korvex
