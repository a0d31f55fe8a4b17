/*
 * Uploads meshes and textures to OpenGL the first time they are asked for and hands back the same
 * objects afterwards. Each lookup goes by address and then checks the entry's weak reference; a
 * stale entry is freed and built anew. Collect sweeps out entries whose source has died, so it
 * belongs at a point where no pending draw list still points at a GpuMesh. The calls, the
 * destructor included, need the GL context current.
 */
#include "platform/gl/GpuResources.h"

#include <algorithm>
#include <cstddef>

namespace korvex {

GpuResources::~GpuResources() {
    for (auto& [_, e] : meshes_)
        Free(e.gpu);
    for (auto& [_, e] : textures_)
        glDeleteTextures(1, &e.id);
    if (white_ != 0) glDeleteTextures(1, &white_);
}

// A second call returns at once, so the white texture keeps one name for the object's lifetime and
// callers can compare against it.
void GpuResources::Init() {
    if (white_ != 0) return;
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Zeroes the names after deleting them, so freeing the same record twice does nothing.
void GpuResources::Free(GpuMesh& m) {
    if (m.vao != 0) glDeleteVertexArrays(1, &m.vao);
    if (m.vertexBuffer != 0) glDeleteBuffers(1, &m.vertexBuffer);
    if (m.indexBuffer != 0) glDeleteBuffers(1, &m.indexBuffer);
    m = {};
}

// `mesh` must not be null. The returned reference survives later insertions, because unordered_map
// does not move its elements; it ends when the entry is erased. The data is uploaded once per
// entry, with no version check like the one for textures.
const GpuMesh& GpuResources::Mesh(const MeshPtr& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) {
        if (it->second.source.lock() == mesh) return it->second.gpu;
        Free(it->second.gpu);
        meshes_.erase(it);
    }
    MeshEntry e;
    e.source = mesh;
    GpuMesh& g = e.gpu;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)),
                 mesh->vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The attribute pointer records the buffer bound to GL_ARRAY_BUFFER at this moment, so the
    // vertex buffer has to be bound first.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glGenBuffers(1, &g.indexBuffer);
    // The index buffer binding is part of the vertex array's state, so it must happen while the
    // array is bound and must not be undone before the array is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());
    glBindVertexArray(0);

    Vec3 lo = mesh->BoundsMin(), hi = mesh->BoundsMax();
    g.boundsCentre = (lo + hi) * 0.5f;
    // The radius reaches the farthest vertex from the box's centre, which is never more than half
    // the box's diagonal and often less, so culling gets a tighter sphere.
    for (const Vertex& v : mesh->vertices) {
        g.boundsRadius = std::max(g.boundsRadius, (v.position - g.boundsCentre).Magnitude());
    }
    auto [pos, _] = meshes_.emplace(mesh.get(), std::move(e));
    return pos->second.gpu;
}

// A null texture yields the white one, which callers use to tell that nothing needs sampling. An
// upload leaves the texture bound on whichever unit is active.
GLuint GpuResources::Texture(const TexturePtr& texture) {
    if (!texture) return white_;
    auto it = textures_.find(texture.get());
    if (it != textures_.end() && it->second.source.lock() != texture) {
        glDeleteTextures(1, &it->second.id);
        textures_.erase(it);
        it = textures_.end();
    }
    if (it == textures_.end()) {
        TextureEntry e;
        e.source = texture;
        glGenTextures(1, &e.id);
        it = textures_.emplace(texture.get(), e).first;
    }
    TextureEntry& e = it->second;
    // A new entry starts at version 0, so the first upload relies on the texture reporting another
    // number. Wrap and filter modes are set in this branch too: a change to `repeat` or `smooth`
    // shows only once the version moves.
    if (e.version != texture->Version()) {
        e.version = texture->Version();
        glBindTexture(GL_TEXTURE_2D, e.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->Pixels().data());
        GLint wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (texture->smooth) {
            glGenerateMipmap(GL_TEXTURE_2D);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
    }
    return e.id;
}

// Continues from the iterator that erase returns, since the erased one is no longer valid.
void GpuResources::Collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            Free(it->second.gpu);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace korvex
