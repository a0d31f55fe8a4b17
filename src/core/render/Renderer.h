#pragma once

#include <vector>

#include "core/render/Material.h"
#include "core/render/Mesh.h"
#include "core/scene/Component.h"

namespace korvex {

// Draws a mesh with one material per object. Materials are shared until Materials() is first
// called; from then on this renderer has its own copies, named "<material> (Instance)".
class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(MeshPtr mesh, std::vector<MaterialPtr> materials)
        : mesh(std::move(mesh)), sharedMaterials_(std::move(materials)) {}

    MeshPtr mesh;
    bool castShadow = true;

    const std::vector<MaterialPtr>& SharedMaterials() const { return sharedMaterials_; }
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    // Per-object copies, made on first access.
    std::vector<MaterialPtr>& Materials();
    // What the renderer draws with: the copies once made, else the shared ones.
    const std::vector<MaterialPtr>& DrawMaterials() const { return sharedMaterials_; }
    bool HasOwnCopies() const { return copied_; }

private:
    std::vector<MaterialPtr> sharedMaterials_;
    bool copied_ = false;
};

}  // namespace korvex
