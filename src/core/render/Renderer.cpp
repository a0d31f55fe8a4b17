/*
 * Replaces a renderer's shared materials with its own copies, in place, on the first call to
 * Materials; null entries stay null, and setting new shared materials makes the next call copy
 * again.
 */
#include "core/render/Renderer.h"

namespace korvex {

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    sharedMaterials_ = std::move(materials);
    copied_ = false;
}

std::vector<MaterialPtr>& Renderer::Materials() {
    if (!copied_) {
        for (auto& m : sharedMaterials_) {
            if (!m) continue;
            auto copy = std::make_shared<Material>(*m);
            copy->name = m->name + " (Instance)";
            m = std::move(copy);
        }
        copied_ = true;
    }
    return sharedMaterials_;
}

}  // namespace korvex
