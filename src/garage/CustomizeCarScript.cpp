/*
 * Turns a tap on a paint preset into a paint index, applies it to the material the garage handed
 * over and frames the chosen preset. Both click handlers check their index and meet in Paint,
 * which stores it in defaultColor before ShowSelection reads it. The profile is only read, for the
 * size of its colour table.
 */
#include "garage/CustomizeCarScript.h"

#include <string>

#include "core/scene/Scene.h"
#include "core/ui/RectLayout.h"
#include "profile/CarPaint.h"
#include "profile/DataManager.h"
#include "profile/StaticItems.h"

namespace korvex {

void CustomizeCarScript::OnCreate() {
    PublishInstance(this);
}

void CustomizeCarScript::OnDestroy() {
    RetractInstance(this);
}

void CustomizeCarScript::OnClickColorPreset(int index) {
    const DataManager* dm = DataManager::Instance;
    const int colors = dm != nullptr ? static_cast<int>(dm->allColors.size()) : 0;
    // Without a DataManager the count is 0 and every index is refused. The kFirstVinyl bound keeps
    // a longer colour table from running into the vinyl indexes.
    if (index < 0 || index >= CarPaint::kFirstVinyl || index >= colors) {
        GetScene().GetLog().Info("no colour preset " + std::to_string(index));
        return;
    }
    Paint(index);
}

void CustomizeCarScript::OnClickVinylPreset(int index) {
    const StaticItems* items = StaticItems::Instance;
    const int vinyls = items != nullptr ? static_cast<int>(items->carVinyls.size()) : 0;
    if (index < 0 || index >= vinyls) {
        GetScene().GetLog().Info("no vinyl preset " + std::to_string(index));
        return;
    }
    Paint(CarPaint::kFirstVinyl + index);
}

void CustomizeCarScript::Paint(int paintIndex) {
    // Without a material the choice is still remembered and framed.
    if (currentSelectedCarMaterial) CarPaint::Apply(*currentSelectedCarMaterial, paintIndex);
    defaultColor = paintIndex;
    ShowSelection();
}

void CustomizeCarScript::ShowSelection() {
    SceneObject* frame = img_PresetSelected.Get();
    if (frame == nullptr) return;
    const SceneObject* preset =
        defaultColor >= 0 && static_cast<std::size_t>(defaultColor) < presets.size()
            ? presets[static_cast<std::size_t>(defaultColor)].Get()
            : nullptr;
    const auto* from = preset != nullptr ? preset->GetComponent<RectLayout>() : nullptr;
    auto* to = frame->GetComponent<RectLayout>();
    frame->SetActive(from != nullptr && to != nullptr);
    if (from == nullptr || to == nullptr) return;
    constexpr float kBorder = 4;
    *static_cast<RectSpec*>(to) = *from;
    // The copied layout grows by 4 on each side: a 100 x 60 preset gets a 108 x 68 frame.
    to->size = from->size + Vec2{2 * kBorder, 2 * kBorder};
    // The same centre, whatever the preset's pivot.
    to->position =
        from->position + Vec2{(2 * from->pivot.x - 1) * kBorder, (2 * from->pivot.y - 1) * kBorder};
}

}  // namespace korvex
