/*
 * Makes materials, shadowless single-mesh parts and zero-padded names for scenery.
 */
#include "content/PartBuilder.h"

#include <cstdio>

#include "core/render/Renderer.h"

namespace korvex::PartBuilder {

MaterialPtr Paint(const std::string& name, Color color, float glossiness) {
    auto m = std::make_shared<Material>(name, color);
    m->glossiness = glossiness;
    return m;
}

MaterialPtr Glow(const std::string& name, Color color, bool transparent) {
    auto m = std::make_shared<Material>(name, color);
    m->unlit = true;
    m->transparent = transparent;
    m->SetColor(Material::kEmissionColor, color);
    return m;
}

SceneObject& Part(Scene& scene, SceneObject& parent, const std::string& name, MeshPtr mesh,
                  const MaterialPtr& material, Vec3 position, Vec3 scale, Vec3 euler) {
    SceneObject& o = scene.CreateObject(name, &parent);
    auto& r = o.AddComponent<Renderer>(std::move(mesh), std::vector<MaterialPtr>{material});
    // Shadows go off here for every part; a part that should cast one has to switch it back on
    // through its Renderer.
    r.castShadow = false;
    o.Xform().SetLocalPosition(position);
    o.Xform().SetLocalScale(scale);
    o.Xform().SetLocalEulerAngles(euler);
    return o;
}

// Pads to two digits, so 7 gives "_07" while 123 gives "_123". The buffer holds the longest int
// with its sign, the underscore and the terminator, 13 characters in all.
std::string Numbered(const std::string& stem, int n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "_%02d", n);
    return stem + digits;
}

}  // namespace korvex::PartBuilder
