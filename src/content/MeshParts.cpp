/*
 * Makes materials and hangs single-mesh objects under a parent, in whatever scene that parent
 * belongs to.
 */
#include "content/MeshParts.h"

#include "core/render/Renderer.h"
#include "core/scene/Scene.h"

namespace korvex::MeshParts {

MaterialPtr Paint(const std::string& name, Color color, float glossiness) {
    auto m = std::make_shared<Material>(name, color);
    m->glossiness = glossiness;
    return m;
}

MaterialPtr Glow(const std::string& name, Color color, bool transparent) {
    auto m = std::make_shared<Material>(name, color);
    m->unlit = true;
    m->transparent = transparent;
    // The emission repeats the base colour, so both have to change together if a glowing part is
    // recoloured later.
    m->SetColor(Material::kEmissionColor, color);
    return m;
}

SceneObject& Add(SceneObject& parent, const std::string& name, MeshPtr mesh,
                 const MaterialPtr& material, Vec3 position, Vec3 scale, Vec3 euler) {
    SceneObject& o = parent.GetScene().CreateObject(name, &parent);
    o.AddComponent<Renderer>(std::move(mesh), std::vector<MaterialPtr>{material});
    o.Xform().SetLocalPosition(position);
    o.Xform().SetLocalScale(scale);
    o.Xform().SetLocalEulerAngles(euler);
    return o;
}

// Returning the part lets the call wrap Add directly. Only the part's own Renderer changes, not
// its children's, and a part without one passes through untouched.
SceneObject& NoShadow(SceneObject& part) {
    if (auto* r = part.GetComponent<Renderer>()) r->castShadow = false;
    return part;
}

}  // namespace korvex::MeshParts
