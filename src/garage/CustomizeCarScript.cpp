#include "garage/CustomizeCarScript.h"

#include <string>

#include "core/scene/Scene.h"
#include "profile/CarPaint.h"
#include "profile/DataManager.h"
#include "profile/StaticItems.h"

namespace korvex {

namespace {
constexpr int kFirstVinylPaint = 45;
}

void CustomizeCarScript::OnCreate() {
    PublishInstance(this);
}

void CustomizeCarScript::OnDestroy() {
    RetractInstance(this);
}

void CustomizeCarScript::OnClickColorPreset(int index) {
    const DataManager* dm = DataManager::Instance;
    const int colors = dm != nullptr ? static_cast<int>(dm->allColors.size()) : 0;
    if (index < 0 || index >= kFirstVinylPaint || index >= colors) {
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
    Paint(kFirstVinylPaint + index);
}

void CustomizeCarScript::Paint(int paintIndex) {
    if (currentSelectedCarMaterial) CarPaint::Apply(*currentSelectedCarMaterial, paintIndex);
    defaultColor = paintIndex;
}

}  // namespace korvex
