#include "profile/StaticItems.h"

#include "profile/Vinyls.h"

namespace korvex {


void StaticItems::OnCreate() {
    PublishInstance(this);
    if (carVinyls.empty()) carVinyls = Vinyls::Build();
}

void StaticItems::OnDestroy() {
    RetractInstance(this);
}

MaterialPtr StaticItems::BodyMaterialOf(int carIndex) const {
    if (carIndex < 0) return nullptr;
    auto k = static_cast<std::size_t>(carIndex);
    for (const auto* list : {&mCommonCars, &mRareCars, &mEpicCars, &mRewardCars}) {
        if (k < list->size()) return (*list)[k];
        k -= list->size();
    }
    return nullptr;
}

}  // namespace korvex
