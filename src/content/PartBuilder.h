#pragma once

#include <string>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "core/render/Material.h"
#include "core/render/Mesh.h"
#include "core/scene/Scene.h"

namespace korvex::PartBuilder {

// Small helpers for building scenery out of the mesh primitives.

// A lit surface.
MaterialPtr Paint(const std::string& name, Color color, float glossiness = 0.3f);
// A surface that glows in its own colour, unaffected by light.
MaterialPtr Glow(const std::string& name, Color color, bool transparent = false);
// A child object drawing one mesh with one material, casting no shadow.
SceneObject& Part(Scene& scene, SceneObject& parent, const std::string& name, MeshPtr mesh,
                  const MaterialPtr& material, Vec3 position, Vec3 scale, Vec3 euler = {});
// "stem_07".
std::string Numbered(const std::string& stem, int n);

}  // namespace korvex::PartBuilder
