#pragma once

#include "core/render/Material.h"

namespace korvex {

class Renderer;
class SceneObject;

namespace CarPaint {

// Paint indices from here on are vinyls: 45 + v is vinyl v.
inline constexpr int kFirstVinyl = 45;

// Paint index p: 0..44 take colour p of the colour table and no detail texture; 45 and above
// take white with vinyl p - 45 as the detail texture.
void Apply(Material& material, int paintIndex);
// The material of a renderer that carries a car's paint: its last per-object copy, or the one
// before when the last is "Cars_D (Instance)". Null when it has no material.
Material* PaintMaterial(Renderer& renderer);
// A player car's paint material: that of the renderer three first-child levels down. Null when
// the car has no such renderer. (Bots name their painted part instead.)
Material* BodyMaterial(SceneObject& car);

}  // namespace CarPaint
}  // namespace korvex
