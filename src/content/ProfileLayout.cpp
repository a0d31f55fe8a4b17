#include "content/CarCatalog.h"
#include "content/GameScene.h"
#include "core/scene/Scene.h"
#include "profile/CarIndex.h"
#include "profile/Catalogs.h"
#include "profile/DataManager.h"
#include "profile/StaticItems.h"

namespace korvex {

void BuildProfile(Scene& scene, const ScreenRefs& screens) {
    SceneObject& obj = scene.CreateObject("DataManager");

    // The garage lists stay empty until the garage lays its cars out; the materials exist now,
    // since every car template takes its body material from here.
    auto& items = obj.AddComponent<StaticItems>();
    const std::vector<MaterialPtr> bodies = CarCatalog::BodyMaterials();
    items.mCommonCars = CarIndex::Slice(bodies, CarIndex::Category::Common);
    items.mRareCars = CarIndex::Slice(bodies, CarIndex::Category::Rare);
    items.mEpicCars = CarIndex::Slice(bodies, CarIndex::Category::Epic);
    items.mRewardCars = CarIndex::Slice(bodies, CarIndex::Category::Special);

    auto& data = obj.AddComponent<DataManager>();
    data.allColors = Catalogs::LoadColors();
    data.tutorialScreen = screens.tutorialScreen;
    data.tutorialUI = screens.tutorialUI;
    data.profileNotice = screens.profileNotice;
    data.txt_ProfileNotice = screens.txt_ProfileNotice;
}

}  // namespace korvex
