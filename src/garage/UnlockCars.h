#pragma once

#include <vector>

#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/ui/Widgets.h"

namespace korvex {

// The garage's random unlock: the player pays the price and a locked car is drawn, first by
// category (Common 50 %, Rare 30 %, Epic 20 %), then evenly among that category's locked cars.
// The special cars are never drawn.
class UnlockCars : public Behaviour {
public:
    // Every purchase and every special car taken raises the price by this much.
    static constexpr int kPriceStep = 300;

    std::vector<Handle<SceneObject>> allCommonCars, allRareCars, allEpicCars;
    std::vector<int> list_lockedCommonCars;  // car indices 0..19 still locked
    std::vector<int> list_lockedRareCars;    // 20..32
    std::vector<int> list_lockedEpicCars;    // 33..40
    Handle<Text> txt_prizeText;
    std::vector<Handle<SceneObject>> lockedCarIcons;  // by car index
    Handle<SceneObject> adsPanel;                     // shown when coins are short
    Handle<SceneObject> btn_UnlockCar;

    // The price, shown on the unlock button.
    void OnEnable() override;
    // The locked lists and the lock icons, from the profile.
    void OnFirstFrame() override;

    // The purchase (the unlock button).
    void UnlockCar();
    // 300 more for every car obtained so far.
    int CurrentCarValue() const { return currentCarValue; }
    void UpdatePrice();

    // Which list a draw r (0..49) takes: 0 Common (r <= 24), 1 Rare (25..39), 2 Epic (40..49),
    // or the fall-back when that list is empty. -1 when all three are empty.
    static int CategoryForDraw(int r, bool commonEmpty, bool rareEmpty, bool epicEmpty);

private:
    void BuildLockedLists();
    std::vector<int>& ListOf(int category);
    bool AllSold() const;

    int currentCarValue = 0;
    bool listsBuilt_ = false;
};

}  // namespace korvex
