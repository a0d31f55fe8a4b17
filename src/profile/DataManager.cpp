#include "profile/DataManager.h"

#include "core/scene/Scene.h"
#include "profile/CarPaint.h"
#include "profile/Catalogs.h"
#include "profile/StaticItems.h"

namespace korvex {

DataManager* DataManager::Instance = nullptr;

void DataManager::OnCreate() {
    if (Instance == nullptr) Instance = this;
    allColors = Catalogs::LoadColors();
    myData = PlayerData::FirstLaunch();
    myStats = PlayerStats::FirstLaunch();
    myAchievements = AchievementsData::FirstLaunch();
    GetScene().GetTime().targetFrameRate = 60;
}

void DataManager::OnFirstFrame() {
    botNames = Catalogs::LoadBotNames();
    StaticItems* items = StaticItems::Instance;
    if (items == nullptr) return;
    std::size_t k = 0;
    for (auto* list : {&items->mCommonCars, &items->mRareCars, &items->mEpicCars, &items->mRewardCars}) {
        for (const MaterialPtr& m : *list) {
            if (m && k < myData.defaultColors.size()) CarPaint::Apply(*m, myData.defaultColors[k]);
            ++k;
        }
    }
}

void DataManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void DataManager::SetIntData(const std::string& key, int value) {
    GetScene().Prefs().SetInt(key, value);
    GetScene().Prefs().Save();
}

int DataManager::GetIntData(const std::string& key) const { return GetScene().Prefs().GetInt(key, 0); }

}  // namespace korvex
