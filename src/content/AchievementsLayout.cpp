/*
 * Builds the achievements screen in code and hands its widgets to an AchievementView, which is
 * given handles to the parts it will update. BuildAchievements loads the definitions, creates the
 * screen, fills a scrolling list row by row through BuildRow, adds the header and overlays, then
 * switches the screen off and connects it to the manager, the UIManager and the home screen's
 * button. Most of the view's lists are filled by appending, so the order in which rows are built
 * decides which index each widget gets. The canvas, the UIManager and the home screen have to
 * exist beforehand.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "achievements/AchievementCatalog.h"
#include "achievements/AchievementManager.h"
#include "achievements/AchievementView.h"
#include "content/GameScene.h"
#include "content/SoundBank.h"
#include "content/UiBuilder.h"
#include "content/UiPalette.h"
#include "core/scene/Scene.h"
#include "core/services/Audio.h"
#include "core/ui/RectMask.h"
#include "core/ui/ScrollRect.h"
#include "driving/SceneNames.h"
#include "match/UIManager.h"
#include "profile/DataManager.h"

namespace korvex {

using namespace UiBuilder;
using SceneNames::Numbered;

namespace {

constexpr Color kPanel = UiPalette::kNight.WithAlpha(0.85f);
constexpr Color kRow{0.11f, 0.14f, 0.22f, 0.95f};
constexpr Color kSpecialRow{0.17f, 0.12f, 0.26f, 0.95f};
constexpr Color kBarBack{0.03f, 0.04f, 0.07f, 0.9f};
constexpr Color kBarFill{0.27f, 0.72f, 1.0f, 1};
constexpr Color kGold = UiPalette::kGold;
constexpr Color kMuted{0.70f, 0.74f, 0.82f, 1};
constexpr Color kCollect = UiPalette::kGreen;
constexpr Color kBack = UiPalette::kSlate;

constexpr float kRowHeight = 112;
constexpr float kRowGap = 12;
// Extra height for the heading between tiered and special rows. It includes one row gap, so the
// heading itself gets 64 - 12 = 52.
constexpr float kSectionHeight = 64;

// The goal texts of the special rows, which only the scene sets.
constexpr const char* kSpecialGoals[AchievementView::kSpecialRows] = {
    "Share your results", "Play online games in one session", "Watch reward videos",
    "Complete challenges", "Survive 9000 seconds in online games"};
// The scene's maxima of the special rows' bars, as their progress texts name them.
constexpr float kSpecialMaxima[AchievementView::kSpecialRows] = {20, 30, 30, 60, 9000};

// A five-pointed star, anti-aliased: the earned star and medal, and the unearned one.
TexturePtr StarSprite(const char* name, const Color& fill) {
    constexpr int kSize = 64;
    // Samples along each side of a pixel, so 4 x 4 = 16 in all.
    constexpr int kSamples = 4;
    constexpr double kPi = 3.14159265358979323846;
    double vx[10], vy[10];
    // Ten corners, 36 degrees apart, alternate between an outer radius of 0.48 * 64 = 30.72 and an
    // inner one of 12.8. The first is a tip at the smallest y, because the angle starts at -90
    // degrees.
    for (int k = 0; k < 10; ++k) {
        const double r = (k % 2 == 0 ? 0.48 : 0.2) * kSize;
        const double a = -kPi / 2 + k * kPi / 5;
        vx[k] = kSize * 0.5 + r * std::cos(a);
        // The centre lies slightly past the middle because a star reaches less far opposite its
        // tip: with 0.53 it spans about 3.2 to 58.8 of the 64 pixels.
        vy[k] = kSize * 0.53 + r * std::sin(a);
    }
    // Even-odd test: a ray from the point towards greater x flips the answer at each edge it
    // crosses, so an odd number of crossings means inside. An edge is used only if its ends lie on
    // different sides of y, which also keeps the division from meeting a zero height.
    auto inside = [&](double x, double y) {
        bool in = false;
        for (int i = 0, j = 9; i < 10; j = i++) {
            if ((vy[i] > y) != (vy[j] > y) &&
                x < (vx[j] - vx[i]) * (y - vy[i]) / (vy[j] - vy[i]) + vx[i])
                in = !in;
        }
        return in;
    };
    return PaintSprite(name, kSize, [&](int x, int y) {
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy) {
            for (int sx = 0; sx < kSamples; ++sx)
                hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
        }
        Color c = fill;
        // Coverage becomes opacity: a pixel with 8 of its 16 samples inside the star gets half the
        // fill's alpha. The colour itself stays the same, so the edges do not darken.
        c.a *= static_cast<float>(hits) / (kSamples * kSamples);
        return c;
    });
}

Slider& ProgressBar(Scene& scene, SceneObject& row, const std::string& name, const RectSpec& at) {
    Image& back = MakeImage(scene, row, name, at, kBarBack, false);
    // Half the height makes the ends round: a bar 22 high gets a radius of 11. The fill below uses
    // the same radius to match the background.
    back.cornerRadius = at.size.y * 0.5f;
    auto& slider = back.Object().AddComponent<Slider>();
    slider.interactable = false;  // a progress bar: the list scrolls when it is dragged
    slider.disabledTint = Color::White();
    Image& fill = MakeImage(scene, back.Object(), name + "Fill", Fill(), kBarFill, false);
    fill.cornerRadius = at.size.y * 0.5f;
    // The slider sits on the background and drives the fill, its child, through this handle.
    slider.fillRect = Handle<RectLayout>(fill.Object().GetComponent<RectLayout>());
    slider.SetValue(0);
    return slider;
}

// Textures made once per build and shared by the rows, the header and the flying coins, rather
// than painted again for each image.
struct Sprites {
    TexturePtr earned;
    TexturePtr unearned;
    TexturePtr coin;
};

// One row of the list: goal, progress bar and text, reward, collect button; the tiered rows
// have five stars, the special ones a medal.
void BuildRow(Scene& scene, SceneObject& content, AchievementView& view, UIManager& ui,
              const Sprites& sprites, int row, float top) {
    // Rows are numbered through both kinds: the tiered ones come first, and the special ones start
    // at kTieredRows.
    const bool special = row >= AchievementView::kTieredRows;
    Image& panel = MakeImage(scene, content, Numbered("achievementRow", row), Band(top, kRowHeight),
                             special ? kSpecialRow : kRow, false);
    panel.cornerRadius = 18;
    SceneObject& r = panel.Object();

    if (!special) {
        // Stars are stored by index, so ach_stars must already have an entry for every tiered row;
        // BuildAchievements sizes it before the first call.
        AchievementStars& stars = view.ach_stars[static_cast<std::size_t>(row)];
        // Steps of 32 put the last star at 24 + 4 * 32 = 152; being 30 wide it ends at 182, short
        // of the goal text at 200.
        for (int j = 0; j < 5; ++j) {
            Image& star = MakeImage(
                scene, r, Numbered(Numbered("img_star", row), j),
                At({0, 0.5f}, {24.0f + 32.0f * static_cast<float>(j), 0}, {30, 30}, {0, 0.5f}),
                Color::White(), false);
            star.sprite = sprites.unearned;
            star.preserveAspect = true;
            stars.img_star[static_cast<std::size_t>(j)] = Handle<Image>(star);
        }
    } else {
        // Special rows count from zero here, which is also the medal's index in the view's list.
        // It holds no entries for tiered rows.
        const int j = row - AchievementView::kTieredRows;
        Image& medal =
            MakeImage(scene, r, Numbered("img_SpecialAchievementMedals", j),
                      At({0, 0.5f}, {48, 0}, {84, 84}, {0, 0.5f}), Color::White(), false);
        medal.sprite = sprites.unearned;
        medal.preserveAspect = true;
        view.img_SpecialAchievementMedals.emplace_back(medal);
    }

    Text& goal = MakeText(scene, r, Numbered("achInfoText", row),
                          special ? kSpecialGoals[row - AchievementView::kTieredRows] : "",
                          At({0, 0}, {200, 12}, {610, 40}, {0, 0}), 26, Text::Align::Left);
    goal.bold = true;
    // Appended, not stored by index: the entry matches its row only if rows are built once each,
    // in rising order from 0. The same holds for the sliders, texts and buttons below.
    view.achInfoText.emplace_back(goal);

    Slider& bar = ProgressBar(scene, r, Numbered("currentValueSlider", row),
                              At({0, 0}, {200, 66}, {380, 22}, {0, 0}));
    // Only special rows get their maximum here; a tiered row keeps the slider's initial one at
    // this stage.
    if (special) bar.maxValue = kSpecialMaxima[row - AchievementView::kTieredRows];
    view.currentValueSlider.emplace_back(bar);
    view.sliderText.emplace_back(MakeText(scene, r, Numbered("sliderText", row), "",
                                          At({0, 0}, {598, 58}, {220, 38}, {0, 0}), 24,
                                          Text::Align::Left, kMuted));

    // The reward beside the collect button.
    Text& label =
        MakeText(scene, r, Numbered("txt_RewardString", row), "REWARD",
                 At({1, 0}, {-376, 18}, {150, 26}, {0, 0}), 18, Text::Align::Left, kMuted);
    label.bold = true;
    view.txt_RewardString.emplace_back(label.Object());
    if (!special) {
        Image& coin = MakeCoin(scene, r, Numbered("coinImage", row),
                               At({1, 0}, {-376, 54}, {30, 30}, {0, 0}), sprites.coin);
        // Only tiered rows have a coin. They come first, so the index in this shorter list still
        // equals the row.
        view.coinImage.emplace_back(coin.Object());
    }
    // A coin amount starts at -338, 8 past the coin that runs from -376 to -346. A special row has
    // no coin, so its text moves left to -376 and gets a wider box.
    Text& reward = MakeText(scene, r, Numbered("rewardText", row), special ? "Special car" : "",
                            special ? At({1, 0}, {-376, 50}, {170, 40}, {0, 0})
                                    : At({1, 0}, {-338, 48}, {130, 40}, {0, 0}),
                            special ? 24 : 30, Text::Align::Left, kGold);
    reward.bold = true;
    view.rewardText.emplace_back(reward);

    Button& collect =
        MakeButton(scene, r, Numbered("collectButtons", row), special ? "GET CAR" : "COLLECT",
                   At({1, 0.5f}, {-22, 0}, {180, 64}, {1, 0.5f}), kCollect, 26);
    collect.Object().GetComponent<Image>()->cornerRadius = 16;
    // The listeners keep a handle to the view and look it up at each click, so a click after the
    // view is gone does nothing to it.
    Handle<AchievementView> screen(view);
    if (special) {
        // The button passes a car number, not a row: the first special row gives kFirstSpecialCar,
        // the next one more. A tiered button passes its row unchanged.
        const int car = AchievementView::kFirstSpecialCar + row - AchievementView::kTieredRows;
        collect
            .AddListener([screen, car, &ui] {
                ui.PlaySound();
                if (AchievementView* v = screen.Get()) v->OnClickCollectSpecialCarButton(car);
            })
            .Detach();
    } else {
        collect
            .AddListener([screen, row] {
                if (AchievementView* v = screen.Get()) v->OnClickCollectButton(row);
            })
            .Detach();
    }
    view.collectButtons.emplace_back(collect);
}

void BuildHeader(Scene& scene, SceneObject& screen, AchievementView& view, UIManager& ui,
                 const TexturePtr& coinSprite) {
    MakeImage(scene, screen, "achievementsHeader", Band(0, 96), kPanel, false);

    Button& back = MakeButton(scene, screen, "btn_Back", "BACK",
                              At({0, 0}, {24, 18}, {150, 60}, {0, 0}), kBack, 26);
    back.Object().GetComponent<Image>()->cornerRadius = 30;
    Handle<AchievementView> handle(view);
    // The view handles the click before the UIManager is asked for the home screen. The UIManager
    // is held by reference and has to outlive the button.
    back.AddListener([handle, &ui] {
            ui.PlaySound();
            if (AchievementView* v = handle.Get()) v->OnClickBackButton();
            ui.Show(UIManager::Screen::Home);
        })
        .Detach();
    view.btn_Back = Handle<Button>(back);

    InputField& name =
        MakeInputField(scene, screen, "playerName", "", At({0, 0}, {196, 20}, {220, 56}, {0, 0}));
    name.interactable = false;  // shows the name; it is changed on the home screen
    name.disabledTint = Color::White();
    Image& nameBack = *name.Object().GetComponent<Image>();
    nameBack.cornerRadius = 28;
    nameBack.color = Color{0, 0, 0, 0.45f};
    // The text part is optional here: without one the field is still built and registered, just
    // without this styling.
    if (Text* shown = name.textComponent.Get()) {
        shown->color = Color::White();
        // A long name shrinks rather than running under the title.
        shown->bestFit = true;
        shown->minFontSize = 14;
    }
    view.playerName = Handle<InputField>(name);

    Text& title =
        MakeText(scene, screen, "txt_AchievementsTitle", "ACHIEVEMENTS",
                 At({0.5f, 0}, {0, 14}, {460, 68}, {0.5f, 0}), 46, Text::Align::Centre, kGold);
    title.bold = true;

    const CoinCounter counter =
        MakeCoinCounter(scene, screen, "achievementsCoinPanel", "coinsTarget",
                        At({1, 0}, {-24, 20}, {210, 56}, {1, 0}), coinSprite);
    view.coinsTarget = Handle<SceneObject>(counter.coin.Object());
    view.txt_CoinAmount = Handle<Text>(counter.amount);
}

}  // namespace

void BuildAchievements(Scene& scene, const ScreenRefs& screens) {
    SceneObject* canvas = screens.canvas.Get();
    UIManager* ui = scene.FindComponent<UIManager>(true);
    // Both are needed further down, so without either one nothing is built, not even the manager.
    // The search passes true, unlike a plain lookup by type.
    if (canvas == nullptr || ui == nullptr) return;

    DataManager* data = scene.FindComponent<DataManager>(true);
    // A failed load is only logged; the screen and its manager are still built. On success the
    // list is moved into the DataManager, if the scene has one.
    if (auto definitions = AchievementCatalog::Load()) {
        if (data != nullptr) data->allAchievements = std::move(*definitions);
    } else {
        scene.GetLog().Info("achievements are off: " + definitions.error());
    }

    SceneObject& screen = Panel(scene, *canvas, "achievementView", Fill());
    auto& view = screen.AddComponent<AchievementView>();
    // BuildRow writes the stars by index and appends the goal texts, so the first list must be
    // full-sized and the second empty before the loop.
    view.ach_stars.assign(AchievementView::kTieredRows, AchievementStars{});
    view.achInfoText.clear();
    const Sprites sprites{StarSprite("star_earned", kGold),
                          StarSprite("star_unearned", Color{0.32f, 0.36f, 0.45f, 1}), CoinSprite()};
    view.img_completedMedal = sprites.earned;

    MakeImage(scene, screen, "achievementsBackdrop", Fill(), Color{0.03f, 0.04f, 0.08f, 0.9f});

    // The scrolled list under the header.
    Image& viewport =
        MakeImage(scene, screen, "achievementsList", Inset(40, 108, 40, 0), Color{0, 0, 0, 0});
    viewport.Object().AddComponent<RectMask>();
    auto& scroll = viewport.Object().AddComponent<ScrollRect>();
    // Every row takes 112 + 12 = 124, and the heading's 64 is added once. This must agree with the
    // positions computed in the loop, or the list would end too early or too late.
    const float listHeight = AchievementView::kRows * (kRowHeight + kRowGap) + kSectionHeight;
    SceneObject& content = Panel(scene, viewport.Object(), "content", Band(0, listHeight));
    scroll.content = Handle<RectLayout>(content.GetComponent<RectLayout>());
    view.content = scroll.content;
    for (int row = 0; row < AchievementView::kRows; ++row) {
        const bool special = row >= AchievementView::kTieredRows;
        // Row 0 starts at 0 and row 1 at 124; special rows are all pushed down by a further 64 to
        // make room for the heading.
        const float top =
            static_cast<float>(row) * (kRowHeight + kRowGap) + (special ? kSectionHeight : 0.0f);
        // Runs once, at the first special row. The heading starts 64 above that row and is 52
        // high, which leaves the usual gap of 12 beneath it.
        if (row == AchievementView::kTieredRows) {
            Text& section = MakeText(
                scene, content, "txt_SpecialAchievements", "SPECIAL ACHIEVEMENTS",
                Band(top - kSectionHeight, kSectionHeight - kRowGap), 30, Text::Align::Left, kGold);
            section.bold = true;
        }
        BuildRow(scene, content, view, *ui, sprites, row, top);
    }

    // Drawn over everything: the header, then the flying coins, then the touch blocker.
    BuildHeader(scene, screen, view, *ui, sprites.coin);
    SceneObject& coinParent = Panel(scene, screen, "coinParent", At({0, 0}, {0, 0}, {0, 0}));
    view.coinParent = Handle<SceneObject>(coinParent);
    // A fixed stock of 15 coins, created switched off and kept in the view's list.
    for (int i = 0; i < 15; ++i) {
        Image& coin = MakeCoin(scene, coinParent, Numbered("coins", i),
                               At({0.5f, 0.5f}, {0, 0}, {44, 44}), sprites.coin);
        coin.Object().SetActive(false);
        view.coins.emplace_back(coin.Object());
    }
    Image& blocker =
        MakeImage(scene, screen, "img_BlockControls", Fill(), Color{0, 0, 0, 0}, false);
    view.img_BlockControls = Handle<Image>(blocker);
    SceneObject& sound = scene.CreateObject("coinCollectSound", &screen);
    auto& source = sound.AddComponent<AudioSource>();
    source.clip = SoundBank::Get("coin_collect");
    view.coinCollectSound = Handle<AudioSource>(source);

    // Hidden only once its parts are in place; the home screen's button asks the UIManager to show
    // it.
    screen.SetActive(false);

    // The manager gets an object of its own outside the screen, so switching the screen off does
    // not switch the manager off with it.
    SceneObject& managerObject = scene.CreateObject("AchievementManager");
    auto& manager = managerObject.AddComponent<AchievementManager>();
    manager.achievementView = Handle<AchievementView>(view);
    manager.homeView = screens.homeView;

    ui->achievementView = Handle<SceneObject>(screen);
    if (SceneObject* home = screens.homeView.Get()) {
        // The button is found by name under the home screen, which must therefore be built first.
        // If the screen, the object or its Button is absent, the step is skipped silently and no
        // opening listener is added.
        if (Transform* open = home->Xform().Find("btn_Achievements")) {
            if (auto* button = open->Object().GetComponent<Button>()) {
                button->AddListener([ui] { ui->Show(UIManager::Screen::Achievements); }).Detach();
            }
        }
    }
}

}  // namespace korvex
