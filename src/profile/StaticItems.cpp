/*
 * Publishes the item catalog as the shared instance while it exists, and joins its four material
 * lists into one car-index order.
 */
#include "profile/StaticItems.h"

#include "profile/Vinyls.h"

namespace korvex {

void StaticItems::OnCreate() {
    PublishInstance(this);
    // A list that is already filled is kept, so the images are painted only when there are none.
    if (carVinyls.empty()) carVinyls = Vinyls::Build();
}

void StaticItems::OnDestroy() {
    RetractInstance(this);
}

std::vector<MaterialPtr> StaticItems::AllBodyMaterials() const {
    std::vector<MaterialPtr> all;
    for (const auto* list : {&mCommonCars, &mRareCars, &mEpicCars, &mRewardCars})
        all.insert(all.end(), list->begin(), list->end());
    return all;
}

MaterialPtr StaticItems::BodyMaterialOf(int carIndex) const {
    const std::vector<MaterialPtr> all = AllBodyMaterials();
    // The negative test comes first because the cast would turn -1 into a huge index.
    if (carIndex < 0 || static_cast<std::size_t>(carIndex) >= all.size()) return nullptr;
    return all[static_cast<std::size_t>(carIndex)];
}

}  // namespace korvex
