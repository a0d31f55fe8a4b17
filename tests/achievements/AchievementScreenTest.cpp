// The achievements screen in the whole game, driven like a finger at 60 frames a second: rows,
// collections with their coin flights and count-up, special cars, and leaving the screen.

#include <gtest/gtest.h>

#include <string>

#include "achievements/AchievementManager.h"
#include "achievements/AchievementTestData.h"
#include "achievements/AchievementView.h"
#include "core/ui/ScrollRect.h"
#include "garage/CarMenuCameraController.h"

namespace korvex {
namespace {

using test::Profile;

// A returning player's game, with the test definitions in place before the first frame.
struct ScreenGame {
    // Declared before `game`, which is launched from this directory and so needs it to be set
    // already.
    std::string dir;
    test::GameLaunch game;

    explicit ScreenGame(const Profile& p) : dir(test::ReturningPlayer(p)), game(dir, 0) {
        // This has to happen before the first frame, because the rows' texts are written in it;
        // later the rows would still show the shipped targets.
        game.Data().allAchievements = test::TestDefinitions();
        game.Runner().Frames(1);
    }
    AchievementView& View() { return *game.GetScene().FindComponent<AchievementView>(true); }
    HeadlessRunner& Runner() { return game.Runner(); }
    void Open() { game.Click("btn_Achievements"); }
    // A finger's press and release over a widget; the click happens in the second frame.
    void Press(const std::string& name) {
        // The ASSERTs leave just this helper, not the calling test, so the checks after a failed
        // press still run.
        SceneObject* o = game.GetScene().Find(name);
        ASSERT_NE(o, nullptr) << name << " is not active";
        ASSERT_TRUE(Runner().Click(*o)) << name;
    }
    std::string Text(const std::string& name) {
        // Widgets of a screen that is not open can be read too: the first test reads a row's text
        // before it opens the screen.
        SceneObject* o = game.Find(name);
        // Missing widgets give a marker text in place of a crash, so the comparison that fails
        // names what was not found.
        if (o == nullptr) return "<no " + name + ">";
        // The qualified name is needed because inside this struct `Text` means the member
        // function.
        if (const auto* t = o->GetComponent<korvex::Text>()) return t->text;
        if (const auto* f = o->GetComponent<InputField>()) return f->GetText();
        return "<no text>";
    }
    std::string HomeCoins() { return game.Ui().txt_CoinAmount->text; }
    std::string ScreenCoins() { return View().txt_CoinAmount->text; }
    bool Active(const std::string& name) { return game.Active(name); }
    bool Blocking() { return View().IsBlocking(); }
    void ScrollTo(float offset) {
        game.GetScene().FindComponent<ScrollRect>()->SetOffset(offset);
        Runner().Frames(1);
    }
};

// Takes and returns the profile by value, so calls can be chained to prepare several rows. The
// completion flag and the statistics behind a level are not set; a test that needs them does so
// itself.
Profile WithLevel(int achievement, int level, int pending, Profile p = {}) {
    const auto i = static_cast<std::size_t>(achievement);
    p.achievements.achievementsCurrentLevel[i] = level;
    p.achievements.collectRewardCoins[i] = pending;
    return p;
}

TEST(AchievementScreen, RowsShowGoalProgressRewardAndStars) {
    // Level 2 with nothing pending means two tiers passed and the third being worked on, hence the
    // goal of 50 games, the reward of 300 and two stars. The trailing space in the goal text is
    // part of what the screen writes.
    Profile p = WithLevel(0, 2, 0);
    p.stats.games = 30;
    // A level of 1 with coins waiting keeps the row on the tier just passed, whose goal is 20 and
    // whose reward is 100.
    p = WithLevel(2, 1, 100, p);
    p.data.playerName = "Nova";
    p.achievements.specialAchievements[2] = true;
    ScreenGame g(p);
    AchievementView& view = g.View();
    EXPECT_EQ(g.Text("achInfoText_0"), "Play 50 Games ") << "written on the first frame";
    g.Open();
    ASSERT_TRUE(g.Active("achievementView"));
    EXPECT_FALSE(g.Active("homeView"));
    EXPECT_EQ(g.Text("sliderText_0"), "30 / 50");
    const Slider& bar = *view.currentValueSlider[0];
    EXPECT_EQ(bar.maxValue, 50);
    EXPECT_EQ(bar.Value(), 30);
    EXPECT_EQ(g.Text("rewardText_0"), "300");
    for (int j = 0; j < 5; ++j) {
        const bool earned = view.ach_stars[0].img_star[static_cast<std::size_t>(j)]->sprite ==
                            view.img_completedMedal;
        EXPECT_EQ(earned, j < 2) << "star " << j;
    }
    EXPECT_FALSE(g.Active("collectButtons_0"));
    // Pending coins: the reward of the tier passed, and the button to collect them.
    EXPECT_EQ(g.Text("achInfoText_2"), "Destroy 20 Car");
    EXPECT_EQ(g.Text("rewardText_2"), "100");
    EXPECT_TRUE(g.Active("collectButtons_2"));
    EXPECT_EQ(g.Text("sliderText_5"), "Best Rank : 150");
    // The special achievements follow the sixteen regular rows, so special n is row 16 + n:
    // special 0 is here and special 4, the one for 9000 seconds, is row 20.
    EXPECT_EQ(g.Text("sliderText_16"), "0 / 20");
    EXPECT_EQ(g.Text("sliderText_20"), "0 / 9000");
    // A special achievement earned, its car still locked.
    EXPECT_TRUE(g.Active("collectButtons_18"));
    EXPECT_EQ(view.img_SpecialAchievementMedals[2]->sprite, view.img_completedMedal);
    EXPECT_NE(view.img_SpecialAchievementMedals[1]->sprite, view.img_completedMedal);
    EXPECT_EQ(g.Text("playerName"), "Nova");
    EXPECT_EQ(g.ScreenCoins(), "0");
}

TEST(AchievementScreen, ACompleteRowShowsCompletedAndStillPaysItsLastTier) {
    // Level 4 alone would mean that the fifth tier is still open; together with the flag the row
    // is finished, and with no coins waiting its progress and reward parts are hidden.
    Profile p = WithLevel(4, 4, 0);
    p.achievements.isAchievementComplete[4] = true;
    p = WithLevel(6, 4, 500, p);  // the fifth tier passed after an earlier collection
    p.achievements.isAchievementComplete[6] = true;
    p.data.playerCoins = 40;
    ScreenGame g(p);
    AchievementView& view = g.View();
    g.Open();
    EXPECT_EQ(g.Text("achInfoText_4"), "Completed");
    for (const char* part : {"currentValueSlider_4", "sliderText_4", "txt_RewardString_4",
                             "rewardText_4", "coinImage_4", "collectButtons_4"})
        EXPECT_FALSE(g.Active(part)) << part;
    for (const auto& star : view.ach_stars[4].img_star)
        EXPECT_EQ(star->sprite, view.img_completedMedal);

    EXPECT_EQ(g.Text("achInfoText_6"), "Completed");
    EXPECT_FALSE(g.Active("currentValueSlider_6"));
    EXPECT_EQ(g.Text("rewardText_6"), "500") << "the fifth tier's reward";
    EXPECT_TRUE(g.Active("rewardText_6"));
    EXPECT_TRUE(g.Active("collectButtons_6"));
    // Row 6 lies further down the list and is scrolled into reach before the press.
    g.ScrollTo(300);
    g.Press("collectButtons_6");
    // The profile has 40 + 500 at once; the number on the screen needs the time below to catch up.
    EXPECT_EQ(g.game.Data().myData.playerCoins, 540);
    g.Runner().Seconds(2);
    EXPECT_EQ(g.ScreenCoins(), "540");
    EXPECT_FALSE(g.Active("rewardText_6"));
    EXPECT_FALSE(g.Active("collectButtons_6"));
    EXPECT_EQ(g.Text("achInfoText_6"), "Completed");
    for (const auto& star : view.ach_stars[6].img_star)
        EXPECT_EQ(star->sprite, view.img_completedMedal);
}

TEST(AchievementScreen, BestRankBeforeAndAfterAFirstPlace) {
    ScreenGame g(Profile{});
    g.Open();
    EXPECT_EQ(g.Text("sliderText_5"), "Best Rank : 150");
    g.game.Click("btn_Back");
    // Score 250 pays 25 coins, and the fifth figure, rank 0, is a first place. The rules are
    // called directly while the home screen is shown, as after an online run.
    AchievementManager::Instance->CheckAchievements(250, 0, 20, 30, 0, 4, 1, 0);
    EXPECT_EQ(g.HomeCoins(), "25") << "the rules refresh the home texts";
    EXPECT_EQ(g.Text("lastScore"), "Last Score : 250");
    g.Open();
    EXPECT_EQ(g.Text("sliderText_5"), "Best Rank : 0");
    // The goal text keeps the passed tier until it is collected.
    EXPECT_EQ(g.Text("achInfoText_5"), "Reach 7 Rank");
    EXPECT_TRUE(g.Active("collectButtons_5"));
}

TEST(AchievementScreen, CollectingTheSpeedRowStartsItsBestSpeedAgain) {
    Profile p = WithLevel(3, 1, 100);
    p.stats.bestSpeed = 35;
    ScreenGame g(p);
    g.Open();
    EXPECT_EQ(g.Text("sliderText_3"), "35 / 20");
    g.Press("collectButtons_3");
    // The speed row is tested against the stored best, so a kept 35 would go on counting towards
    // later tiers. Collecting sets it to 0.
    EXPECT_EQ(g.game.Data().myStats.bestSpeed, 0);
    EXPECT_EQ(g.Text("sliderText_3"), "0 / 20");
    // Read from the files while the game is still running, so the reset is saved by the collection
    // itself and not on exit.
    EXPECT_EQ(test::Saved(g.dir).stats.bestSpeed, 0) << "and it stays 0 after a restart";
}

TEST(AchievementScreen, TwoTiersCoinsAreCollectedAtOnce) {
    // Tiers two and three were passed without a collection in between, so 200 and 300 wait
    // together. The row names just the last reward, 300, but the press pays the full 500.
    Profile p = WithLevel(0, 3, 200 + 300);
    p.stats.games = 60;
    p.data.playerCoins = 1000;
    ScreenGame g(p);
    g.Open();
    EXPECT_EQ(g.Text("rewardText_0"), "300") << "the tier last passed";
    g.Press("collectButtons_0");
    EXPECT_EQ(g.game.Data().myData.playerCoins, 1500) << "credited at once";
    EXPECT_EQ(g.game.Data().myAchievements.collectRewardCoins[0], 0);
    // Collecting leaves the level alone: it rose when the tier was passed. With nothing pending,
    // the row now shows the tier at index 3, worth 400.
    EXPECT_EQ(g.game.Data().myAchievements.achievementsCurrentLevel[0], 3);
    EXPECT_EQ(g.Text("rewardText_0"), "400") << "the tier now worked on";
    EXPECT_EQ(g.Text("achInfoText_0"), "Play 100 Games ");
    EXPECT_FALSE(g.Active("collectButtons_0"));
    const auto& played = g.game.GetScene().Audio().History();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back().clip, "coin_collect");
    EXPECT_EQ(played.back().source, "coinCollectSound");
    g.Runner().Seconds(2);
    EXPECT_EQ(g.ScreenCoins(), "1500");
    EXPECT_EQ(g.HomeCoins(), "1500");
    EXPECT_EQ(test::Saved(g.dir).data.playerCoins, 1500);
}

TEST(AchievementScreen, ASecondPressWhileTheCoinsFlyDoesNotReachItsButton) {
    Profile p = WithLevel(0, 1, 100);
    p = WithLevel(2, 1, 100, p);
    ScreenGame g(p);
    g.Open();
    g.Press("collectButtons_0");
    EXPECT_TRUE(g.Blocking());
    // The block lasts 1.5 s from the collection, so the press after this wait still falls inside
    // it.
    g.Runner().Seconds(1.3);
    // The press does not fail, as the button is active and can be aimed at; the click is just kept
    // from reaching it, so the 100 coins stay pending.
    g.Press("collectButtons_2");
    EXPECT_EQ(g.game.Data().myAchievements.collectRewardCoins[2], 100);
    EXPECT_TRUE(g.Active("collectButtons_2"));
    g.Runner().Seconds(0.2);
    EXPECT_FALSE(g.Blocking()) << "1.5 s after the collection";
    g.Press("collectButtons_2");
    EXPECT_EQ(g.game.Data().myAchievements.collectRewardCoins[2], 0);
    EXPECT_EQ(g.game.Data().myData.playerCoins, 200);
}

// From 0 coins, 100 collected at 60 frames a second: 62 after one second, 100 at 1.6 s; the home
// screen's counter changes once, at the end.
TEST(AchievementScreen, TheCountUpAtSixtyFramesASecond) {
    ScreenGame g(WithLevel(2, 1, 100));
    g.Open();
    g.Press("collectButtons_2");  // the count-up's first step runs in the frame of the click
    // With the step made in the frame of the click this makes 60 steps, one second. A steady rise
    // over 1.6 s would stand at 100 / 1.6 = 62.5, shown as 62.
    g.Runner().Frames(59);
    EXPECT_EQ(g.ScreenCoins(), "62");
    EXPECT_EQ(g.HomeCoins(), "0");
    // Starts at 60 for the steps already made. The bound of 200 ends the loop if the total is
    // never shown.
    int frames = 60;
    while (g.ScreenCoins() != "100" && frames < 200) {
        g.Runner().Frames(1);
        ++frames;
    }
    // 1.6 s at 60 frames a second are 96 frames; one frame of slack allows for rounding in the
    // summed time.
    EXPECT_NEAR(frames, 96, 1) << "1.6 s";
    EXPECT_EQ(g.HomeCoins(), "0");
    // The home counter follows one frame after this screen has reached the total.
    g.Runner().Frames(1);
    EXPECT_EQ(g.HomeCoins(), "100");
}

TEST(AchievementScreen, OverlappingCollectionsEndOnTheWholeTotal) {
    Profile p = WithLevel(0, 1, 100);
    p = WithLevel(2, 2, 300, p);
    p.data.playerCoins = 1000;
    ScreenGame g(p);
    g.Open();
    g.Press("collectButtons_0");
    // Input is free again at 1.5 s while a count-up runs for 1.6 s, so a press in this gap starts
    // the second one before the first has finished.
    g.Runner().Seconds(1.5);
    ASSERT_FALSE(g.Blocking());
    g.Press("collectButtons_2");  // the first count-up has not ended yet
    EXPECT_EQ(g.game.Data().myData.playerCoins, 1400);
    g.Runner().Seconds(0.5);
    const int shown = std::stoi(g.ScreenCoins());
    // 1100 is the first collection's total. Staying above it shows that the older count-up does
    // not pull the number back to its own end value.
    EXPECT_GT(shown, 1100);
    EXPECT_LT(shown, 1400) << "still counting";
    g.Runner().Seconds(1.5);
    EXPECT_EQ(g.ScreenCoins(), "1400");
    EXPECT_EQ(g.HomeCoins(), "1400");
    EXPECT_EQ(test::Saved(g.dir).data.playerCoins, 1400);
}

TEST(AchievementScreen, HidingTheScreenMidFlightLosesNothingAndBlocksNothing) {
    Profile p = WithLevel(0, 1, 100);
    p = WithLevel(2, 1, 100, p);
    p.data.playerCoins = 1000;
    ScreenGame g(p);
    AchievementView& view = g.View();
    g.Open();
    g.Press("collectButtons_0");
    g.Runner().Seconds(0.5);
    // The profile already holds 1100; just the number on the screen lags behind.
    EXPECT_NE(g.ScreenCoins(), "1100");
    // What the navigation does: another screen takes this one's place.
    view.Object().SetActive(false);
    g.game.Ui().homeView->SetActive(true);
    g.Runner().Frames(1);
    // A count-up that reaches its end updates this counter. Here it is cut off at 0.5 s of 1.6 s,
    // so hiding the screen has to bring the home screen up to date.
    EXPECT_EQ(g.HomeCoins(), "1100");
    const Profile saved = test::Saved(g.dir);
    EXPECT_EQ(saved.data.playerCoins, 1100);
    EXPECT_EQ(saved.achievements.collectRewardCoins[0], 0);

    g.Open();
    // The flight never got to its own end, so the block, the visible coins and the grown counter
    // have to be undone by leaving the screen or by opening it again.
    EXPECT_FALSE(g.Blocking());
    for (const auto& coin : view.coins)
        EXPECT_FALSE(coin->ActiveSelf());
    EXPECT_EQ(view.coinsTarget->Xform().LocalScale(), Vec3::One());
    EXPECT_EQ(g.ScreenCoins(), "1100");
    // A second collection from the reopened screen shows that the cut-off one left nothing behind:
    // 1100 + 100.
    g.Press("collectButtons_2");
    g.Runner().Seconds(2);
    EXPECT_EQ(g.ScreenCoins(), "1200");
}

TEST(AchievementScreen, QuittingMidFlightKeepsTheCollection) {
    Profile p = WithLevel(0, 1, 100);
    p.data.playerCoins = 1000;
    // The directory is kept outside the inner block because it is read after the game is gone.
    // ScreenGame would tie the two lifetimes together.
    const std::string dir = test::ReturningPlayer(p);
    {
        test::GameLaunch game(dir, 0);
        game.Data().allAchievements = test::TestDefinitions();
        game.Runner().Frames(1);
        game.Click("btn_Achievements");
        game.Click("collectButtons_0");
        // 0.3 s is well before the coins have landed, so the game ends in the middle of the
        // animation.
        game.Runner().Seconds(0.3);
    }  // the game ends here
    const Profile saved = test::Saved(dir);
    EXPECT_EQ(saved.data.playerCoins, 1100);
    EXPECT_EQ(saved.achievements.collectRewardCoins[0], 0);
}

TEST(AchievementScreen, CoinsFlyOneByOneToTheCounterWhichPulses) {
    ScreenGame g(WithLevel(2, 1, 100));
    AchievementView& view = g.View();
    g.Open();
    // Taken before the press, because the flight moves the coin and the test needs its resting
    // place later.
    const Vec2 home = view.coins[0]->GetComponent<RectLayout>()->position;
    g.Press("collectButtons_2");
    EXPECT_TRUE(view.coins[14]->ActiveSelf()) << "all fifteen wait at the button";
    Rect target, coin;
    const Screen& screen = g.game.GetScene().GetScreen();
    // Coin and counter are both measured as rectangles on the screen, so their centres can be
    // compared whatever their own layout positions are.
    ASSERT_TRUE(g.game.GetScene().Ui().ScreenRectOf(*view.coinsTarget, screen, target));
    g.Runner().Frames(14);  // 15 steps of 1/60 s: 0.25 s
    ASSERT_TRUE(g.game.GetScene().Ui().ScreenRectOf(*view.coins[0], screen, coin));
    EXPECT_NEAR(coin.Centre().x, target.Centre().x, 0.5f);
    EXPECT_NEAR(coin.Centre().y, target.Centre().y, 0.5f);
    // After 15 steps the coin sits on the counter but is still shown; this further frame hides it
    // and starts the pulse.
    g.Runner().Frames(1);
    EXPECT_FALSE(view.coins[0]->ActiveSelf()) << "landed";
    // The coin is put back at its starting place, ready for the next collection.
    EXPECT_EQ(view.coins[0]->GetComponent<RectLayout>()->position, home);
    EXPECT_GT(view.coinsTarget->Xform().LocalScale().x, 1.0f) << "the counter pulses";
    EXPECT_TRUE(view.coins[14]->ActiveSelf()) << "the last leaves at 1.4 s";
    // The 16 frames so far and 1.7 s come to about 1.97 s, just past the end of the last pulse at
    // 1.65 + 0.1 + 10/60, about 1.92 s.
    g.Runner().Seconds(1.7);  // it lands at 1.65 s and its pulse takes 0.1 s and ten frames
    for (const auto& c : view.coins)
        EXPECT_FALSE(c->ActiveSelf());
    EXPECT_EQ(view.coinsTarget->Xform().LocalScale(), Vec3::One());
}

// With frames longer than a flight a coin lands in one step; the pulse's shrink still takes ten.
TEST(AchievementScreen, LongFramesLandACoinInOneStepAndShrinkInTenFrames) {
    ScreenGame g(WithLevel(2, 1, 100));
    AchievementView& view = g.View();
    g.Open();
    // 0.3 s is longer than both the flight of 0.25 s and the growth of 0.1 s, so each is over in a
    // single step.
    g.Runner().SetDeltaTime(0.3);
    g.Runner().Frames(1);
    Transform& counter = view.coinsTarget->Xform();
    // A routine's first step runs inside StartRoutine, so the full size of 1.5 can be checked
    // before another frame passes.
    view.StartRoutine(view.InflateEffect());
    EXPECT_EQ(counter.LocalScale(), (Vec3{1.5f, 1.5f, 1.5f})) << "grown in one step";
    // The shrink is counted in frames and not in seconds: nine long frames still leave the counter
    // larger than 1, and the tenth brings it back exactly.
    for (int frame = 1; frame < 10; ++frame) {
        g.Runner().Frames(1);
        EXPECT_GT(counter.LocalScale().x, 1.0f) << "frame " << frame;
    }
    g.Runner().Frames(1);
    EXPECT_EQ(counter.LocalScale(), Vec3::One());

    view.StartRoutine(view.TravelToTarget(view.coins[0]));  // not shown: nothing flies
    // The coin has to be active before the routine starts, or the flight ends at once as in the
    // call above.
    view.coins[0]->SetActive(true);
    view.StartRoutine(view.TravelToTarget(view.coins[0]));
    g.Runner().Frames(1);
    EXPECT_FALSE(view.coins[0]->ActiveSelf()) << "landed after one step";
}

// GET CAR hands the car to the garage, which unlocks, counts and saves it once and opens on it
// with its unlock show.
TEST(AchievementScreen, ASpecialCarEndsInTheGarageUnlockedCountedOnceAndSaved) {
    Profile p;
    // Special 2 is row 18 and stands for car 43, just as special 0 in the next test is row 16 and
    // car 41.
    p.achievements.specialAchievements[2] = true;
    p.stats.carsUnlocked = 3;
    ScreenGame g(p);
    g.Open();
    g.ScrollTo(5000);
    g.Press("collectButtons_18");
    EXPECT_FALSE(g.Active("achievementView"));
    EXPECT_TRUE(g.Active("allCarPanel"));
    EXPECT_FALSE(g.Active("homeView"));
    CarMenuCameraController& garage = *CarMenuCameraController::Instance;
    EXPECT_TRUE(garage.Object().ActiveInHierarchy());
    EXPECT_TRUE(garage.IsUnlocking());
    EXPECT_EQ(garage.CurrentCar(), 43);
    // Owned, counted and in use on disk before the show ends: quitting during it loses nothing.
    const auto expectSaved = [&] {
        // Each call reads the files anew, so the same checks serve both during the unlock show and
        // after it.
        const Profile saved = test::Saved(g.dir);
        EXPECT_EQ(saved.stats.carsUnlocked, 4);
        EXPECT_TRUE(saved.data.playerCars[43]);
        EXPECT_EQ(saved.data.defaultCar, 43);
        EXPECT_EQ(saved.data.carCategoryNumber, 3);
        // Car 43 is number 2, counted from 0, in category 3, which the garage labels "Special".
        EXPECT_EQ(saved.data.carSelectNumber, 2);
    };
    expectSaved();
    g.Runner().Seconds(4.1);
    EXPECT_FALSE(garage.IsUnlocking());
    EXPECT_EQ(g.Text("txt_carCategory"), "Special");
    EXPECT_EQ(g.Text("useButtonLabel"), "IN USE");
    EXPECT_EQ(g.Text("txt_prizeText"), "1500") << "the next price counts the special car";
    EXPECT_EQ(g.game.Data().myStats.carsUnlocked, 4) << "the show's end counts nothing more";
    expectSaved();

    // Home, and the screen again: the car is taken, and a second press takes nothing.
    g.game.Click("btn_Back");
    ASSERT_TRUE(g.Active("homeView"));
    g.Open();
    EXPECT_FALSE(g.Active("collectButtons_18"));
    // The button is hidden by now, so its handler is called directly. It has to refuse an owned
    // car by itself; otherwise the count would go to 5.
    g.View().OnClickCollectSpecialCarButton(43);
    EXPECT_TRUE(g.Active("achievementView"));
    EXPECT_NE(g.game.LogLineWith({"special car 43 not taken", "already taken"}), "");
    g.game.Click("btn_Back");
    g.Open();
    EXPECT_EQ(g.Text("achInfoText_18"), "Completed");
    EXPECT_FALSE(g.Active("sliderText_18"));
    EXPECT_EQ(test::Saved(g.dir).stats.carsUnlocked, 4);
}

TEST(AchievementScreen, WithoutAGarageTheSpecialCarWaitsToBeTaken) {
    Profile p;
    p.achievements.specialAchievements[0] = true;
    ScreenGame g(p);
    g.game.GetScene().Destroy(&CarMenuCameraController::Instance->Object());
    g.Runner().Frames(1);
    // The garage must really be gone before the press, or the test would take the ordinary path.
    ASSERT_EQ(CarMenuCameraController::Instance, nullptr);
    g.Open();
    g.ScrollTo(5000);
    g.Press("collectButtons_16");
    EXPECT_TRUE(g.Active("achievementView")) << "nowhere else to go";
    EXPECT_TRUE(g.Active("collectButtons_16"));
    // Nothing may be half done: the car is not owned, the count stays 0 and the button remains, so
    // the car can still be taken later.
    EXPECT_FALSE(g.game.Data().myData.playerCars[41]);
    EXPECT_EQ(g.game.Data().myStats.carsUnlocked, 0);
    EXPECT_NE(g.game.LogLineWith({"garage is not available", "41"}), "");
}

TEST(AchievementScreen, BackAndEscapeReturnHomeFromTheTopOfTheList) {
    ScreenGame g(WithLevel(0, 1, 100));
    AchievementView& view = g.View();
    g.Open();
    g.ScrollTo(300);
    // An offset of 300 down the list shows as a content position of -300.
    EXPECT_EQ(view.content->position.y, -300);
    g.game.Click("btn_Back");
    // Checked before the screen is opened again, so it is leaving that returns the list to its
    // top.
    EXPECT_EQ(view.content->position.y, 0);
    EXPECT_TRUE(g.Active("homeView"));
    EXPECT_FALSE(g.Active("achievementView"));

    g.Open();
    g.Press("collectButtons_0");
    g.Runner().PressKey(Key::Back);
    g.Runner().Frames(1);
    EXPECT_TRUE(g.Active("achievementView")) << "not while the coins fly";
    // 1.6 s take the game past the 1.5 s block, after which the same key works.
    g.Runner().Seconds(1.6);
    g.Runner().PressKey(Key::Back);
    g.Runner().Frames(1);
    EXPECT_TRUE(g.Active("homeView"));
    EXPECT_FALSE(g.Active("achievementView"));
}

}  // namespace
}  // namespace korvex
