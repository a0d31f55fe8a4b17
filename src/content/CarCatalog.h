#pragma once

#include <string>
#include <vector>

#include "core/render/Material.h"

namespace korvex::CarCatalog {

// Name of a car's shared body material, e.g. "CarBody_07".
std::string BodyMaterialName(int carIndex);

// A new set of the 46 shared body materials, one per car index, unpainted. The scene makes
// one set and keeps it on StaticItems; every car template and the garage take their body
// material from there, so painting a catalog material shows on every car that uses it.
std::vector<MaterialPtr> BodyMaterials();

}  // namespace korvex::CarCatalog
