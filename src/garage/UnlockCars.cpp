#include "garage/UnlockCars.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "achievements/AchievementManager.h"
#include "core/math/Saturating.h"
#include "core/scene/Scene.h"
#include "garage/CarMenuCameraController.h"
#include "match/UIManager.h"
#include "profile/CarIndex.h"
#include "profile/DataManager.h"

namespace korvex {

namespace {
// The draw's categories are CarIndex's.
constexpr int kCommon = static_cast<int>(CarIndex::Category::Common);
constexpr int kRare = static_cast<int>(CarIndex::Category::Rare);
constexpr int kEpic = static_cast<int>(CarIndex::Category::Epic);
constexpr int kDrawRange = 50;

void SavePurchase(DataManager& dm) {
    // The payment, the car, the count that prices the next one and the tier it may pass: all of
    // it or none of it reaches the disk, whenever the game stops.
    dm.SaveProfile();
}
}  // namespace

void UnlockCars::OnEnable() {
    UpdatePrice();
}

void UnlockCars::OnFirstFrame() {
    BuildLockedLists();
}

void UnlockCars::UpdatePrice() {
    const DataManager* dm = DataManager::Instance;
    // A count from a file may be anything: below 0 it prices as none, and the price stops at
    // the largest number of coins.
    const std::int64_t obtained = dm != nullptr ? std::max(0, dm->myStats.carsUnlocked) : 0;
    currentCarValue = static_cast<int>(std::min<std::int64_t>(
        kPriceStep + std::int64_t{kPriceStep} * obtained, std::numeric_limits<int>::max()));
    if (Text* t = txt_prizeText.Get()) t->text = std::to_string(currentCarValue);
}

void UnlockCars::BuildLockedLists() {
    if (listsBuilt_) return;
    listsBuilt_ = true;
    const DataManager* dm = DataManager::Instance;
    if (dm == nullptr) return;
    const auto& cars = dm->myData.playerCars;
    // The special cars are never sold.
    for (int i = 0; i < CarIndex::FirstOf(CarIndex::Category::Special); ++i) {
        if (!cars[static_cast<std::size_t>(i)])
            ListOf(static_cast<int>(CarIndex::CategoryOf(i))).push_back(i);
    }
    for (std::size_t i = 0; i < cars.size() && i < lockedCarIcons.size(); ++i) {
        if (!cars[i]) continue;
        if (SceneObject* icon = lockedCarIcons[i].Get()) icon->SetActive(false);
    }
    if (AllSold()) {
        if (SceneObject* b = btn_UnlockCar.Get()) b->SetActive(false);
    }
}

bool UnlockCars::AllSold() const {
    return list_lockedCommonCars.empty() && list_lockedRareCars.empty() &&
           list_lockedEpicCars.empty();
}

std::vector<int>& UnlockCars::ListOf(int category) {
    return category == kCommon ? list_lockedCommonCars
                               : (category == kRare ? list_lockedRareCars : list_lockedEpicCars);
}

int UnlockCars::CategoryForDraw(int r, bool commonEmpty, bool rareEmpty, bool epicEmpty) {
    const bool empty[3] = {commonEmpty, rareEmpty, epicEmpty};
    const int chosen = r <= 24 ? kCommon : (r <= 39 ? kRare : kEpic);
    // In order of preference when the drawn category has nothing left.
    static constexpr int kFallBacks[3][2] = {{kRare, kEpic}, {kCommon, kEpic}, {kCommon, kRare}};
    if (!empty[chosen]) return chosen;
    for (int other : kFallBacks[chosen]) {
        if (!empty[other]) return other;
    }
    return -1;
}

void UnlockCars::UnlockCar() {
    DataManager* dm = DataManager::Instance;
    if (dm == nullptr) return;
    BuildLockedLists();
    UpdatePrice();
    PlayerData& data = dm->myData;
    if (data.playerCoins < currentCarValue) {
        if (SceneObject* panel = adsPanel.Get()) panel->SetActive(true);
        return;
    }
    if (AllSold()) return;
    data.playerCoins -= currentCarValue;
    const int category =
        CategoryForDraw(GetScene().Rng().Range(0, kDrawRange), list_lockedCommonCars.empty(),
                        list_lockedRareCars.empty(), list_lockedEpicCars.empty());

    std::vector<int>& list = ListOf(category);
    const int at = GetScene().Rng().Range(0, static_cast<int>(list.size()));
    const int prize = list[static_cast<std::size_t>(at)];
    list.erase(list.begin() + at);
    // Paid for, so the car is the player's from this moment, saved with the payment below;
    // the unlock effect only shows it.
    data.playerCars[static_cast<std::size_t>(prize)] = true;
    if (AllSold()) {
        if (SceneObject* b = btn_UnlockCar.Get()) b->SetActive(false);
    }

    PlayerStats& stats = dm->myStats;
    AddSaturating(stats.carsUnlocked, 1);
    UpdatePrice();
    const std::string coins = std::to_string(data.playerCoins);
    if (CarMenuCameraController* garage = CarMenuCameraController::Instance) {
        if (Text* t = garage->txt_CoinAmount.Get()) t->text = coins;
    }
    if (UIManager* ui = UIManager::Instance) {
        if (Text* t = ui->txt_CoinAmount.Get()) t->text = coins;
    }

    // Only achievement 15 is tested and clamped here; then special achievement 3, which the
    // tier just passed may have earned.
    if (AchievementManager* rules = AchievementManager::Instance) {
        rules->TestTierReached(AchievementManager::kUnlockCarsAchievement, stats.carsUnlocked);
        rules->ClampCompletion(AchievementManager::kUnlockCarsAchievement);
        rules->CheckChallengesSpecial();
    }

    SavePurchase(*dm);
    if (CarMenuCameraController* garage = CarMenuCameraController::Instance)
        garage->OnClickUnlockCar(prize);
}

}  // namespace korvex
