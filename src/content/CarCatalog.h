#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/render/Material.h"

namespace korvex::CarCatalog {

// The garage's categories in car-index order: Common 0-19, Rare 20-32, Epic 33-40, Special 41-45.
inline constexpr std::array<int, 4> kCategoryCounts = {20, 13, 8, 5};
inline constexpr int kCarCount = 46;

// Index of the first car of a category (0 Common .. 3 Special).
constexpr int FirstIndexOf(int category) {
    int first = 0;
    for (int c = 0; c < category; ++c)
        first += kCategoryCounts[static_cast<std::size_t>(c)];
    return first;
}

// Name of a car's shared body material, e.g. "CarBody_07".
std::string BodyMaterialName(int carIndex);

// A new set of the 46 shared body materials, one per car index, unpainted. The scene makes
// one set and keeps it on StaticItems; every car template and the garage take their body
// material from there, so painting a catalog material shows on every car that uses it.
std::vector<MaterialPtr> BodyMaterials();

}  // namespace korvex::CarCatalog
