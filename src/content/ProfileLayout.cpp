#include "core/scene/Scene.h"
#include "profile/Catalogs.h"
#include "profile/DataManager.h"
#include "profile/StaticItems.h"
#include "content/CarCatalog.h"
#include "content/GameScene.h"

namespace korvex {

namespace {
std::vector<MaterialPtr> Slice(const std::vector<MaterialPtr>& all, int category) {
    const auto first = all.begin() + CarCatalog::FirstIndexOf(category);
    return {first, first + CarCatalog::kCategoryCounts[static_cast<std::size_t>(category)]};
}
}  // namespace

void BuildProfile(Scene& scene, const ScreenRefs& screens) {
    SceneObject& obj = scene.CreateObject("DataManager");

    // The garage lists stay empty until the garage lays its cars out; the materials exist now,
    // since every car template takes its body material from here.
    auto& items = obj.AddComponent<StaticItems>();
    const std::vector<MaterialPtr> bodies = CarCatalog::BodyMaterials();
    items.mCommonCars = Slice(bodies, 0);
    items.mRareCars = Slice(bodies, 1);
    items.mEpicCars = Slice(bodies, 2);
    items.mRewardCars = Slice(bodies, 3);

    auto& data = obj.AddComponent<DataManager>();
    data.allColors = Catalogs::LoadColors();
    data.allAchievements = Catalogs::LoadAchievements();
    data.tutorialScreen = screens.tutorialScreen;
    data.tutorialUI = screens.tutorialUI;
    data.profileNotice = screens.profileNotice;
    data.txt_ProfileNotice = screens.txt_ProfileNotice;
}

}  // namespace korvex
