#pragma once

#include <vector>

#include "core/render/Material.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"

namespace korvex {

// The paint panel: each colour or vinyl preset repaints the shown car's shared body material at
// once and remembers its paint index, which the garage stores for the car on Done.
class CustomizeCarScript : public Behaviour {
public:
    static constexpr InstanceSlot<CustomizeCarScript> Instance{};

    // Set by the garage when paint mode begins.
    MaterialPtr currentSelectedCarMaterial;
    int defaultColor = 0;  // paint index of the last preset tapped
    // The preset buttons in paint-index order (colours, then vinyls) and the frame that marks
    // the one of defaultColor; it sits under the presets, in the same parent.
    std::vector<Handle<SceneObject>> presets;
    Handle<SceneObject> img_PresetSelected;

    void OnCreate() override;
    void OnDestroy() override;

    // Colour `index` of the colour table (0..44), no vinyl; paint index `index`.
    void OnClickColorPreset(int index);
    // Vinyl `index` on white; paint index 45 + `index`.
    void OnClickVinylPreset(int index);
    // Puts the frame around the preset of defaultColor (hidden when there is none).
    void ShowSelection();

private:
    void Paint(int paintIndex);
};

}  // namespace korvex
