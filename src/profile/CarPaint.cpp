/*
 * Turns a paint index into material settings and finds the material on a car that should receive
 * them. Each path through Apply sets or clears the detail texture, so an old vinyl cannot show
 * through a new paint.
 */
#include "profile/CarPaint.h"

#include "core/render/Renderer.h"
#include "core/scene/SceneObject.h"
#include "profile/DataManager.h"
#include "profile/StaticItems.h"

namespace korvex::CarPaint {

void Apply(Material& material, int paintIndex) {
    if (paintIndex < kFirstVinyl) {
        const DataManager* dm = DataManager::Instance;
        // A negative index or one past the loaded table keeps the present colour; the vinyl is
        // cleared all the same.
        if (dm != nullptr && paintIndex >= 0 &&
            static_cast<std::size_t>(paintIndex) < dm->allColors.size()) {
            material.SetColor(Material::kColor,
                              dm->allColors[static_cast<std::size_t>(paintIndex)]);
        }
        material.SetTexture(Material::kDetailAlbedoMap, nullptr);
        return;
    }
    material.SetColor(Material::kColor, Color::White());
    const StaticItems* items = StaticItems::Instance;
    // Smaller indices returned above, so this cannot go below zero: paint 47 gives vinyl 2.
    auto vinyl = static_cast<std::size_t>(paintIndex - kFirstVinyl);
    // Past the vinyl list the car is plain white: it must not keep the vinyl it wore before.
    const bool known = items != nullptr && vinyl < items->carVinyls.size();
    material.SetTexture(Material::kDetailAlbedoMap, known ? items->carVinyls[vinyl] : nullptr);
}

Material* PaintMaterial(Renderer& renderer) {
    auto& materials = renderer.Materials();
    if (materials.empty()) return nullptr;
    if (materials.back() && materials.back()->name == "Cars_D (Instance)" &&
        materials.size() >= 2) {
        // Of three materials ending in "Cars_D (Instance)", the one at index 1 is returned.
        return materials[materials.size() - 2].get();
    }
    return materials.back().get();
}

Material* BodyMaterial(SceneObject& car) {
    Transform* t = &car.Xform();
    for (int level = 0; level < 3 && t != nullptr; ++level)
        t = t->Child(0);
    if (t == nullptr) return nullptr;
    auto* renderer = t->Object().GetComponent<Renderer>();
    return renderer != nullptr ? PaintMaterial(*renderer) : nullptr;
}

}  // namespace korvex::CarPaint
