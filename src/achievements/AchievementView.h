#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/Vec2.h"
#include "core/render/Texture.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/SceneObject.h"
#include "core/services/Audio.h"
#include "core/ui/RectLayout.h"
#include "core/ui/Widgets.h"
#include "profile/CarIndex.h"

namespace korvex {

class DataManager;

// The five star images of one tiered row.
struct AchievementStars {
    std::array<Handle<Image>, 5> img_star;
};

// The achievements screen: rows 0 to 15 are the tiered achievements, rows 16 to 20 the five
// special ones. Each row has its goal text, progress bar and text, reward and collect button.
// Collecting a tier's coins flies coins to the counter and counts it up; taking a special car
// hands over to the garage.
class AchievementView : public Behaviour {
public:
    static constexpr InstanceSlot<AchievementView> Instance{};

    static constexpr int kTieredRows = 16;
    static constexpr int kSpecialRows = 5;
    static constexpr int kRows = kTieredRows + kSpecialRows;
    // Special achievement j pays with car 41 + j.
    static constexpr int kFirstSpecialCar = CarIndex::FirstOf(CarIndex::Category::Special);

    // Per row (16 star sets; 21 of the rest).
    std::vector<AchievementStars> ach_stars = std::vector<AchievementStars>(kTieredRows);
    std::vector<Handle<Text>> achInfoText = std::vector<Handle<Text>>(kTieredRows);
    std::vector<Handle<Text>> rewardText;
    std::vector<Handle<Slider>> currentValueSlider;
    std::vector<Handle<Text>> sliderText;
    std::vector<Handle<Button>> collectButtons;
    std::vector<Handle<SceneObject>> txt_RewardString;
    static const std::array<std::string_view, kTieredRows> achPrefixText;
    static const std::array<std::string_view, kTieredRows> achSuffixText;

    TexturePtr img_completedMedal;  // an earned star, and an earned special medal
    Handle<InputField> playerName;
    Handle<Text> txt_CoinAmount;
    Handle<Image> img_BlockControls;
    Handle<SceneObject> coinsTarget;
    Handle<SceneObject> coinParent;
    std::vector<Handle<SceneObject>> coins;
    std::vector<Handle<Image>> img_SpecialAchievementMedals;
    std::vector<Handle<SceneObject>> coinImage;
    Handle<RectLayout> content;
    Handle<AudioSource> coinCollectSound;
    // The screen's back button, which the back key (Escape) presses too.
    Handle<Button> btn_Back;

    void OnCreate() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateTick() override;

    void UpdateAchievements();
    void SetMaxValueSlider();
    void SetSliderCurrentValue();
    void CollectButtonsEnableDisable();
    void OnClickCollectButton(int index);
    void OnClickCollectSpecialCarButton(int index);
    void OnClickBackButton();

    Routine StartSendingCoins();
    Routine TravelToTarget(Handle<SceneObject> coin);
    Routine InflateEffect();
    Routine IncreaseCoinText(int rewardCoins);

    // Row i's goal at level `level`: prefix, target, suffix ("Play 10 Games ").
    std::string GoalText(int row, int level) const;
    // The collection's touch blocker is up.
    bool IsBlocking() const;

private:
    DataManager* Data() const;
    // Where a widget's centre is on the canvas, in canvas units; false when it is not shown.
    bool CanvasCentre(const SceneObject& widget, Vec2& out) const;
    // Moves a widget (through its layout) so that its centre is at a canvas point.
    void MoveCentreTo(SceneObject& widget, Vec2 point) const;
    void ShowRowDetails(int row, bool progress, bool reward);

    std::vector<Vec2> coinHomes_;  // each coin's place on coinParent
    std::vector<RoutineHandle> flights_;
    RoutineHandle countUp_;
    double shownCoins_ = 0;         // what the screen's coin counter shows
    std::int64_t countTarget_ = 0;  // where the count-up is heading
};

}  // namespace korvex
