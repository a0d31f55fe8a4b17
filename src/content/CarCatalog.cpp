/*
 * Makes the body materials in car-index order, so position 12 holds the one named for car 12.
 */
#include "content/CarCatalog.h"

#include <cstdio>

#include "profile/CarIndex.h"

namespace korvex::CarCatalog {

std::string BodyMaterialName(int carIndex) {
    // Two digits are a minimum: index 7 is padded to "CarBody_07", while 12 needs no padding.
    char name[24];
    std::snprintf(name, sizeof name, "CarBody_%02d", carIndex);
    return name;
}

std::vector<MaterialPtr> BodyMaterials() {
    std::vector<MaterialPtr> materials;
    materials.reserve(CarIndex::kCount);
    for (int i = 0; i < CarIndex::kCount; ++i) {
        auto m = std::make_shared<Material>(BodyMaterialName(i));
        m->glossiness = 0.55f;  // painted bodywork shines more than the default
        materials.push_back(std::move(m));
    }
    return materials;
}

}  // namespace korvex::CarCatalog
