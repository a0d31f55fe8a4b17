#pragma once

#include <string>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "core/render/Material.h"
#include "core/render/Mesh.h"
#include "core/scene/SceneObject.h"

// The scene builder's pieces for visible parts: materials and meshes placed under a parent.
namespace korvex::MeshParts {

// A lit material with the given glossiness (0 matte .. 1 mirror).
MaterialPtr Paint(const std::string& name, Color color, float glossiness);
// An unlit material that glows in its own colour.
MaterialPtr Glow(const std::string& name, Color color, bool transparent = false);

// A child of `parent` that draws `mesh` with `material` at a local position, scale and rotation.
SceneObject& Add(SceneObject& parent, const std::string& name, MeshPtr mesh,
                 const MaterialPtr& material, Vec3 position, Vec3 scale, Vec3 euler = {});
// Takes a part's shadow off (ground, effects, scenery under its own lights); returns the part.
SceneObject& NoShadow(SceneObject& part);

}  // namespace korvex::MeshParts
