#include "profile/DataManager.h"

#include "core/scene/Scene.h"
#include "profile/Catalogs.h"

namespace korvex {

DataManager* DataManager::Instance = nullptr;

void DataManager::OnCreate() {
    if (Instance == nullptr) Instance = this;
    allColors = Catalogs::LoadColors();
    myData.playerName = "";
    myData.playerCars[0] = true;
    myStats.bestRank = 150;
    GetScene().GetTime().targetFrameRate = 60;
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
