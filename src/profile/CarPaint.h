#pragma once

#include "core/render/Material.h"

namespace korvex {

class SceneObject;

namespace CarPaint {

// Paint index p: 0..44 take colour p of the colour table and no detail texture; 45 and above
// take white with vinyl p - 45 as the detail texture.
void Apply(Material& material, int paintIndex);
// The material that carries a player car's paint: on the renderer three first-child levels
// down, its last per-object copy, or the one before when the last is "Cars_D (Instance)".
// Null when the car has no such renderer.
Material* BodyMaterial(SceneObject& car);

}  // namespace CarPaint
}  // namespace korvex
