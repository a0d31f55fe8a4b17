#include "achievements/AchievementView.h"

#include <algorithm>

#include "achievements/AchievementCatalog.h"
#include "core/input/Input.h"
#include "core/math/Saturating.h"
#include "core/math/Vec3.h"
#include "core/scene/Scene.h"
#include "garage/CarMenuCameraController.h"
#include "match/GameManager.h"
#include "match/UIManager.h"
#include "profile/DataManager.h"

namespace korvex {

// A goal reads prefix, target, suffix: row 2 with a target of 10 gives "Destroy 10 Car". Both
// tables follow the order of the definitions.
const std::array<std::string_view, AchievementView::kTieredRows> AchievementView::achPrefixText = {
    "Play ",    "Score ",   "Destroy ",        "Reach to ", "Survive for ", "Reach ",
    "Collect ", "Collect ", "Collect ",        "Destroy ",  "Collect ",     "Collect ",
    "Collect ", "Survive ", "Reach 1st Rank ", "Unlock "};

const std::array<std::string_view, AchievementView::kTieredRows> AchievementView::achSuffixText = {
    " Games ",
    " Points in single Game",
    " Car",
    " Max Speed",
    " Seconds in single Game",
    " Rank",
    " Fuels",
    " Speed Ups",
    " Speed Downs",
    " Car in single Game",
    " Fuels in a single Game",
    " Speed Ups in a single Game",
    " Speed Downs in a single Game",
    " Seconds without taking any Kills",
    " Time",
    " Car"};

namespace {

// The rank row is handled apart because a lower figure is better there, so a bar filling towards a
// target would not fit it.
constexpr int kRankRow = 5;
constexpr int kLastLevel = static_cast<int>(Achievements::kTierCount) - 1;
constexpr std::array<std::string_view, AchievementView::kSpecialRows> kSpecialSuffix = {
    " / 20", " / 30", " / 30", " / 60", " / 9000"};

constexpr float kFlightSeconds = 0.25f;
// Shorter than one flight, so several coins are in the air at once.
constexpr double kLaunchInterval = 0.1;
constexpr float kGrowSeconds = 0.1f;
constexpr float kShrinkStep = 0.1f;  // per frame, whatever the frame time
constexpr float kCountUpSeconds = 1.6f;
constexpr Vec3 kPulseScale{1.5f, 1.5f, 1.5f};

template <class T>
T* At(const std::vector<Handle<T>>& list, int i) {
    // A row beyond the list and an empty handle both give nullptr, so a list may be shorter than
    // the number of rows.
    return i >= 0 && static_cast<std::size_t>(i) < list.size()
               ? list[static_cast<std::size_t>(i)].Get()
               : nullptr;
}

void SetText(const std::vector<Handle<Text>>& list, int i, const std::string& text) {
    if (Text* t = At(list, i)) t->text = text;
}

void SetShown(SceneObject* o, bool shown) {
    if (o != nullptr) o->SetActive(shown);
}

// The figure that row `row` shows (and its bar follows).
std::int64_t ProgressOf(int row, const PlayerStats& s) {
    switch (row) {
        case 0:
            return s.games;
        case 1:
            // The resettable score, not bestScore, so that the bar starts again after a
            // collection.
            return s.achScore;
        case 2:
            return s.kills;
        case 3:
            return s.bestSpeed;
        case 4:
            return s.bestTime;
        case 5:
            return s.bestRank;
        case 6:
            return s.fuel;
        case 7:
            return s.speedUp;
        case 8:
            return s.speedDown;
        case 9:
            return s.killsInOneGame;
        case 10:
            return s.fuelsInOneGame;
        case 11:
            return s.speedUpInOneGame;
        case 12:
            return s.speedDownInOneGame;
        case 13:
            return s.bestTimeWithoutKills;
        case 14:
            return s.total1st;
        case 15:
            return s.carsUnlocked;
        case 16:
            return s.totalScoreShare;
        case 17:
            // This figure is held by the game manager and not by the profile, so it reads 0 when
            // there is no manager.
            return GameManager::Instance != nullptr ? GameManager::Instance->numOfConsecutiveGames
                                                    : 0;
        case 18:
            return s.totalAdsWatched;
        case 19:
            return s.totalChallengesCompleted;
        case 20:
            return s.totalSurviveTime;
        default:
            return 0;
    }
}

// The statistic that starts again from 0 when row `row`'s reward is collected, if any.
std::int32_t* ResetOnCollect(int row, PlayerStats& s) {
    // Only figures of a single run are listed. Running totals such as games or kills keep growing
    // across tiers, so they fall to the default and are left alone.
    switch (row) {
        case 1:
            return &s.achScore;
        case 3:
            return &s.bestSpeed;
        case 4:
            return &s.bestTime;
        case 9:
            return &s.killsInOneGame;
        case 10:
            return &s.fuelsInOneGame;
        case 11:
            return &s.speedUpInOneGame;
        case 12:
            return &s.speedDownInOneGame;
        case 13:
            return &s.bestTimeWithoutKills;
        default:
            return nullptr;
    }
}

int LevelOf(const AchievementsData& a, int row) {
    // Clamping keeps the level usable as a tier index, even when the profile holds a negative one
    // or the 5 that stands between passing the last tier and its clamp.
    return std::clamp(static_cast<int>(a.achievementsCurrentLevel[static_cast<std::size_t>(row)]),
                      0, kLastLevel);
}

// The caller must have the full definitions, which Data() ensures, and a level from LevelOf or
// clamped the same way; nothing is checked here.
std::int32_t TargetOf(const DataManager& d, int row, int level) {
    return d.allAchievements[static_cast<std::size_t>(row)]
        .achievementTargetValue[static_cast<std::size_t>(level)];
}

std::int32_t RewardOf(const DataManager& d, int row, int level) {
    return d.allAchievements[static_cast<std::size_t>(row)]
        .achievementRewards[static_cast<std::size_t>(level)];
}

}  // namespace

void AchievementView::OnCreate() {
    PublishInstance(this);
    for (const auto& c : coins) {
        const RectLayout* layout = c ? c->GetComponent<RectLayout>() : nullptr;
        // A missing coin still gets an entry, so that coinHomes_ and coins keep the same indexes.
        coinHomes_.push_back(layout != nullptr ? layout->position : Vec2{});
    }
    flights_.assign(coins.size(), RoutineHandle{});
    // The first showing reads the special buttons as a previous showing would have left them.
    CollectButtonsEnableDisable();
}

void AchievementView::OnDestroy() {
    RetractInstance(this);
}

// Unlike the raw instance, a non-null result promises one definition per tiered row, which
// TargetOf and RewardOf rely on.
DataManager* AchievementView::Data() const {
    DataManager* d = DataManager::Instance;
    if (d == nullptr || d->allAchievements.size() != AchievementCatalog::kAchievementCount)
        return nullptr;
    return d;
}

std::string AchievementView::GoalText(int row, int level) const {
    const DataManager* d = Data();
    if (d == nullptr || row < 0 || row >= kTieredRows) return "";
    level = std::clamp(level, 0, kLastLevel);
    return std::string(achPrefixText[static_cast<std::size_t>(row)]) +
           std::to_string(TargetOf(*d, row, level)) +
           std::string(achSuffixText[static_cast<std::size_t>(row)]);
}

// The blocker's raycastTarget doubles as the flag for a collection under way: OnClickCollectButton
// sets it, and StartSendingCoins or OnDisable clears it.
bool AchievementView::IsBlocking() const {
    const Image* b = img_BlockControls.Get();
    return b != nullptr && b->raycastTarget;
}

void AchievementView::OnEnable() {
    SetMaxValueSlider();
    SetSliderCurrentValue();
    CollectButtonsEnableDisable();
    if (InputField* f = playerName.Get()) {
        const UIManager* ui = UIManager::Instance;
        const InputField* home = ui != nullptr ? ui->nameInputField.Get() : nullptr;
        f->SetText(home != nullptr ? home->GetText() : "");
    }
    if (const DataManager* d = DataManager::Instance) {
        // The shown figure and the count-up's goal both start at the real total, so the next
        // collection counts from what the player sees.
        shownCoins_ = d->myData.playerCoins;
        countTarget_ = d->myData.playerCoins;
        if (Text* t = txt_CoinAmount.Get()) t->text = std::to_string(d->myData.playerCoins);
    }
}

// Hiding the screen stops its routines wherever they are. The coins are already credited and
// saved (OnClickCollectButton); what is left is to put the flight's pieces back, so that the
// next showing is not blocked, and to give the home screen the total the count-up did not reach.
void AchievementView::OnDisable() {
    if (Image* b = img_BlockControls.Get()) b->raycastTarget = false;
    for (std::size_t i = 0; i < coins.size() && i < coinHomes_.size(); ++i) {
        if (SceneObject* c = coins[i].Get()) {
            if (auto* layout = c->GetComponent<RectLayout>()) layout->position = coinHomes_[i];
            c->SetActive(false);
        }
    }
    // The stored handles are dropped along with the stopped routines, so the next collection does
    // not try to stop them.
    std::fill(flights_.begin(), flights_.end(), RoutineHandle{});
    countUp_ = {};
    // A pulse cut off half-way would otherwise leave the target enlarged, up to 1.5 times.
    if (SceneObject* t = coinsTarget.Get()) t->Xform().SetLocalScale(Vec3::One());
    const UIManager* ui = UIManager::Instance;
    if (const DataManager* d = DataManager::Instance; d != nullptr && ui != nullptr) {
        if (Text* t = ui->txt_CoinAmount.Get()) t->text = std::to_string(d->myData.playerCoins);
    }
}

// In the late tick, so that the screen shown in this one's place does not take the same key
// press in this frame.
void AchievementView::LateTick() {
    // The key is ignored while coins are being sent, as leaving then would cut the animation
    // short.
    if (!GetScene().GetInput().KeyPressed(Key::Back) || IsBlocking()) return;
    if (Button* back = btn_Back.Get();
        back != nullptr && back->interactable && back->Object().ActiveInHierarchy())
        back->Click();
}

void AchievementView::UpdateAchievements() {
    const DataManager* d = Data();
    if (d == nullptr) return;
    const AchievementsData& a = d->myAchievements;
    for (int i = 0; i < kTieredRows; ++i) {
        const auto row = static_cast<std::size_t>(i);
        const int level = LevelOf(a, i);
        const bool complete = a.isAchievementComplete[row];
        if (row < ach_stars.size()) {
            auto& stars = ach_stars[row].img_star;
            for (int j = 0; j < level; ++j) {
                // A complete row's level stays at 4, which alone would fill four stars, so this
                // branch fills the whole row.
                if (complete) {
                    for (auto& s : stars) {
                        if (Image* img = s.Get()) img->sprite = img_completedMedal;
                    }
                } else if (Image* img = stars[static_cast<std::size_t>(j)].Get()) {
                    img->sprite = img_completedMedal;
                }
            }
        }
        SetText(achInfoText, i, GoalText(i, level));
        // Pending coins show the reward of the tier last passed: the fifth on a complete row,
        // whose level stays at the last tier.
        const bool pending = a.collectRewardCoins[row] >= 1;
        // At level 2 with coins pending the reward of tier 1 is shown, as that tier was just
        // passed; with nothing pending it is tier 2's, the one being worked on. Level 0 cannot go
        // below tier 0.
        const int shown = pending ? (complete ? kLastLevel : std::max(0, level - 1)) : level;
        SetText(rewardText, i, std::to_string(RewardOf(*d, i, shown)));
    }
    for (int j = 0; j < kSpecialRows; ++j) {
        if (!a.specialAchievements[static_cast<std::size_t>(j)]) continue;
        if (Image* medal = At(img_SpecialAchievementMedals, j)) medal->sprite = img_completedMedal;
    }
}

void AchievementView::SetMaxValueSlider() {
    const DataManager* d = Data();
    if (d == nullptr) return;
    for (int i = 0; i < kTieredRows; ++i) {
        // The bar's end is the current tier's target, so this must run again when a level changes.
        // Special rows have no definitions, and their limits are not touched here.
        if (Slider* s = At(currentValueSlider, i))
            s->maxValue = static_cast<float>(TargetOf(*d, i, LevelOf(d->myAchievements, i)));
    }
}

// Switches a row's two groups separately: the bar with its figure, and the reward caption with its
// amount and coin image. A complete row hides the first but may still need the second.
void AchievementView::ShowRowDetails(int row, bool progress, bool reward) {
    if (Slider* s = At(currentValueSlider, row)) SetShown(&s->Object(), progress);
    if (Text* t = At(sliderText, row)) SetShown(&t->Object(), progress);
    SetShown(At(txt_RewardString, row), reward);
    if (Text* t = At(rewardText, row)) SetShown(&t->Object(), reward);
    SetShown(At(coinImage, row), reward);
}

// Fills the rows in passes whose order matters. The first writes the bare figures, the second
// appends the targets to the tiered ones, the rank text then replaces what the second pass
// appended to its row, and finished rows are overwritten last. The second pass extends the text in
// place, so without the first one before it the targets would pile up with each refresh.
void AchievementView::SetSliderCurrentValue() {
    const DataManager* d = Data();
    if (d == nullptr) return;
    const PlayerStats& stats = d->myStats;
    const AchievementsData& a = d->myAchievements;
    for (int i = 0; i < kRows; ++i) {
        if (i == kRankRow) continue;
        const std::int64_t value = ProgressOf(i, stats);
        if (Slider* s = At(currentValueSlider, i)) s->SetValue(static_cast<float>(value));
        std::string text = std::to_string(value);
        // Special rows have fixed goals, so their target comes from a table: 7 on the first
        // special row reads "7 / 20".
        if (i >= kTieredRows) text += kSpecialSuffix[static_cast<std::size_t>(i - kTieredRows)];
        SetText(sliderText, i, text);
    }
    for (int i = 0; i < kTieredRows; ++i) {
        if (Text* t = At(sliderText, i))
            t->text += " / " + std::to_string(TargetOf(*d, i, LevelOf(a, i)));
    }
    SetText(sliderText, kRankRow, "Best Rank : " + std::to_string(stats.bestRank));
    for (int i = 0; i < kTieredRows; ++i) {
        const auto row = static_cast<std::size_t>(i);
        if (!a.isAchievementComplete[row]) continue;
        // Coins still waiting on a complete row stay in sight beside its collect button.
        ShowRowDetails(i, false, a.collectRewardCoins[row] > 0);
        SetText(achInfoText, i, "Completed");
    }
    for (int j = 0; j < kSpecialRows; ++j) {
        const int row = kTieredRows + j;
        const Button* b = At(collectButtons, row);
        // An earned row whose collect button is still on keeps its figures; it turns to
        // "Completed" only once the button is off.
        if (!a.specialAchievements[static_cast<std::size_t>(j)] ||
            (b != nullptr && b->Object().ActiveSelf()))
            continue;
        ShowRowDetails(row, false, false);
        SetText(achInfoText, row, "Completed");
    }
}

// Needs only the profile and not the definitions, so it asks for the instance directly and still
// works when Data() gives nullptr.
void AchievementView::CollectButtonsEnableDisable() {
    const DataManager* d = DataManager::Instance;
    if (d == nullptr) return;
    const AchievementsData& a = d->myAchievements;
    for (int i = 0; i < kTieredRows; ++i) {
        // Also on a complete row: its last tier's coins must not stay out of reach.
        if (Button* b = At(collectButtons, i))
            b->Object().SetActive(a.collectRewardCoins[static_cast<std::size_t>(i)] > 0);
    }
    for (int j = 0; j < kSpecialRows; ++j) {
        Button* b = At(collectButtons, kTieredRows + j);
        if (b == nullptr) continue;
        const bool earned = a.specialAchievements[static_cast<std::size_t>(j)];
        // Ownership of the car is what marks a special reward as collected, so no separate flag
        // has to be kept in step. Special row j belongs to car kFirstSpecialCar + j.
        const bool taken = d->myData.playerCars[static_cast<std::size_t>(kFirstSpecialCar + j)];
        b->Object().SetActive(earned && !taken);
    }
}

bool AchievementView::CanvasCentre(const SceneObject& widget, Vec2& out) const {
    const Scene& scene = GetScene();
    Rect r;
    if (!scene.Ui().ScreenRectOf(widget, scene.GetScreen(), r)) return false;
    // Dividing by the canvas scale turns screen pixels into canvas units: a centre at 960 pixels
    // with a scale of 2 becomes 480. When there is no rectangle, the function returns false and
    // leaves out unchanged.
    out = r.Centre() / UiSystem::CanvasScale(scene.GetScreen());
    return true;
}

void AchievementView::MoveCentreTo(SceneObject& widget, Vec2 point) const {
    auto* layout = widget.GetComponent<RectLayout>();
    Vec2 now;
    if (layout == nullptr || !CanvasCentre(widget, now)) return;
    // Moves by the difference between the centres, so the widget's anchoring does not matter. A
    // widget at x 10 whose centre lies at 100, sent to 130, ends at x 40.
    layout->position = layout->position + (point - now);
}

void AchievementView::OnClickCollectButton(int index) {
    DataManager* d = Data();
    if (d == nullptr || index < 0 || index >= kTieredRows) return;
    const auto row = static_cast<std::size_t>(index);
    AchievementsData& a = d->myAchievements;
    const std::int32_t reward = a.collectRewardCoins[row];
    if (reward <= 0) return;
    const int level = LevelOf(a, index);

    Vec2 from;
    if (Button* b = At(collectButtons, index); b != nullptr && CanvasCentre(b->Object(), from)) {
        if (SceneObject* parent = coinParent.Get()) MoveCentreTo(*parent, from);
    }
    SetText(rewardText, index, std::to_string(RewardOf(*d, index, level)));
    SetText(achInfoText, index, GoalText(index, level));
    if (row < ach_stars.size()) {
        // As many stars as tiers passed: five only once the row is complete.
        const int earned = a.isAchievementComplete[row] ? 5 : level;
        for (int j = 0; j < earned; ++j) {
            if (Image* img = ach_stars[row].img_star[static_cast<std::size_t>(j)].Get())
                img->sprite = img_completedMedal;
        }
    }
    if (std::int32_t* stat = ResetOnCollect(index, d->myStats)) *stat = 0;

    // The coins are the player's from this moment, saved at once and in one save with the
    // cleared reward: the flight and the count-up only show them arriving, and hiding the
    // screen, quitting or a crash mid-way loses nothing.
    AddSaturating(d->myData.playerCoins, reward);
    a.collectRewardCoins[row] = 0;
    d->SaveProfile();

    if (Image* blocker = img_BlockControls.Get()) blocker->raycastTarget = true;
    for (const auto& c : coins) {
        if (SceneObject* coin = c.Get()) coin->SetActive(true);
    }
    StartRoutine(StartSendingCoins());
    if (countUp_) StopRoutine(countUp_);  // the new count-up carries on from the shown value
    countUp_ = StartRoutine(IncreaseCoinText(reward));

    if (Button* b = At(collectButtons, index)) b->Object().SetActive(false);
    if (Text* t = txt_CoinAmount.Get())
        t->text = std::to_string(static_cast<std::int64_t>(shownCoins_));
    SetMaxValueSlider();
    SetSliderCurrentValue();
}

// The garage takes the car: it checks that the special achievement is earned and the car not yet
// taken, unlocks and counts it once, makes it the car in use, saves, and opens on it with the
// unlock effect; the screens manager hides this screen as the garage shows.
void AchievementView::OnClickCollectSpecialCarButton(int index) {
    CarMenuCameraController* garage = CarMenuCameraController::Instance;
    if (garage == nullptr) {
        GetScene().GetLog().Info("the garage is not available: special car " +
                                 std::to_string(index) + " waits to be taken");
        return;
    }
    if (const Result<void> taken = garage->TakeSpecialCar(index); !taken) {
        GetScene().GetLog().Info("special car " + std::to_string(index) +
                                 " not taken: " + taken.error());
    }
}

void AchievementView::OnClickBackButton() {
    // Scrolls the list back to its start, so that the next showing does not open half-way down.
    if (RectLayout* c = content.Get()) c->position.y = 0;
}

Routine AchievementView::StartSendingCoins() {
    if (AudioSource* sound = coinCollectSound.Get()) sound->Play();
    for (std::size_t i = 0; i < coins.size(); ++i) {
        if (coins[i]) {
            // A coin still flying from an earlier collection starts this flight afresh.
            if (i < flights_.size()) {
                if (flights_[i]) StopRoutine(flights_[i]);
                flights_[i] = StartRoutine(TravelToTarget(coins[i]));
            }
        }
        co_await Wait(kLaunchInterval);
    }
    if (Image* blocker = img_BlockControls.Get()) blocker->raycastTarget = false;
    if (DataManager* d = DataManager::Instance) d->SaveProfile();
    co_await NextFrame();
}

// Flies one coin to the target in a straight line, then returns it to its home position and hides
// it for the next use. The handle is taken by value because a coroutine would keep a mere
// reference across its suspensions.
Routine AchievementView::TravelToTarget(Handle<SceneObject> coin) {
    Vec2 start, end;
    if (!coin || !coinsTarget || !CanvasCentre(*coin, start) || !CanvasCentre(*coinsTarget, end))
        co_return;
    float f = 0;
    while (f < 1) {
        f += GetTime().deltaTime / kFlightSeconds;
        // Looked up again after each suspension, as the object may have gone in the meantime.
        SceneObject* c = coin.Get();
        if (c == nullptr) co_return;
        // The last step usually overshoots 1; capping it lands the coin exactly on the target.
        const float t = std::min(f, 1.0f);
        MoveCentreTo(*c, start + (end - start) * t);
        co_await NextFrame();
    }
    SceneObject* c = coin.Get();
    if (c == nullptr) co_return;
    const auto it = std::find(coins.begin(), coins.end(), coin);
    // A coin that is no longer in the list gets the index one past its end, which the size test
    // below rejects.
    const auto i = static_cast<std::size_t>(it - coins.begin());
    if (auto* layout = c->GetComponent<RectLayout>(); layout != nullptr && i < coinHomes_.size())
        layout->position = coinHomes_[i];
    // Each landing starts its own pulse, so pulses can overlap; they all write the same scale, and
    // the latest write is the one seen.
    StartRoutine(InflateEffect());
    c->SetActive(false);
}

Routine AchievementView::InflateEffect() {
    float f = 0;
    while (f < 1) {
        f += GetTime().deltaTime / kGrowSeconds;
        if (SceneObject* t = coinsTarget.Get())
            t->Xform().SetLocalScale(Vec3::Lerp(Vec3::One(), kPulseScale, f));
        co_await NextFrame();
    }
    f = 0;
    while (f < 1) {
        // Counted in frames, so the way back takes about ten of them, while the growth above takes
        // a tenth of a second at any frame rate.
        f += kShrinkStep;
        if (SceneObject* t = coinsTarget.Get())
            t->Xform().SetLocalScale(Vec3::Lerp(kPulseScale, Vec3::One(), f));
        co_await NextFrame();
    }
}

// Counts the screen's coin counter up by rewardCoins in 1.6 s, from what it shows now (an
// earlier count-up still on its way is taken over, so the text always ends on the total). The
// coins themselves were credited when they were collected.
Routine AchievementView::IncreaseCoinText(int rewardCoins) {
    const double start = shownCoins_;
    // The goal adds up across collections while the start is what is shown. From 500 with a reward
    // of 100, half-way shows 550; if 50 more are collected then, the new run goes from 550 to 650.
    countTarget_ += rewardCoins;
    const auto final = static_cast<double>(countTarget_);
    float f = 0;
    do {
        f += GetTime().deltaTime / kCountUpSeconds;
        // The end value is assigned outright at the last step, so rounding cannot leave the
        // counter one coin short.
        shownCoins_ = f >= 1 ? final : start + (final - start) * f;
        if (Text* t = txt_CoinAmount.Get())
            t->text = std::to_string(static_cast<std::int64_t>(shownCoins_));
        co_await NextFrame();
    } while (f < 1);
    const UIManager* ui = UIManager::Instance;
    // The home screen's counter gets the real total only after the count-up has finished; if the
    // screen is hidden earlier, OnDisable writes it instead.
    if (const DataManager* d = DataManager::Instance; d != nullptr && ui != nullptr) {
        if (Text* t = ui->txt_CoinAmount.Get()) t->text = std::to_string(d->myData.playerCoins);
    }
    co_await NextFrame();
}

}  // namespace korvex
