#pragma once

#include <vector>

#include "core/render/Material.h"
#include "core/render/Texture.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"

namespace korvex {

// The garage's car catalogs, their shared body materials and the vinyl images.
class StaticItems : public Behaviour {
public:
    static constexpr InstanceSlot<StaticItems> Instance{};

    std::vector<TexturePtr> carVinyls;
    std::vector<Handle<SceneObject>> commonCars, rareCars, epicCars, rewardCars;
    std::vector<MaterialPtr> mCommonCars, mRareCars, mEpicCars, mRewardCars;

    void OnCreate() override;
    void OnDestroy() override;

    // The four material lists one after the other: the body materials in car-index order.
    std::vector<MaterialPtr> AllBodyMaterials() const;
    // The shared body material of a car index (0..45) across the four lists, or null.
    MaterialPtr BodyMaterialOf(int carIndex) const;
};

}  // namespace korvex
