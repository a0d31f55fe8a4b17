// Every screen without a mouse: the focus ring, the arrows and Tab, Enter and Escape, the
// tutorial's panels, the garage keeping its arrows and the achievements list following the focus.

#include <gtest/gtest.h>

#include "core/ui/ScrollRect.h"
#include "driving/SinglePlayerController.h"
#include "frontend/FrontEndGame.h"
#include "garage/CarMenuCameraController.h"
#include "match/UIManager.h"

namespace korvex {
namespace {

using test::FrontEndGame;

// Gives the name of the object that holds the key focus, or "none" when KeyFocus() is null, so a
// test can compare both cases as one string.
std::string Focus(FrontEndGame& g) {
    const Selectable* s = g.scene.Ui().KeyFocus();
    return s != nullptr ? s->Object().name : "none";
}

// The frame after the press lets the game handle the key, so a check right after the call sees its
// effect. Longer animations need extra time from the caller.
void Key1(FrontEndGame& g, Key key) {
    g.runner.PressKey(key);
    g.runner.Frames(1);
}

TEST(MenuKeys, TheHomeScreenPlaysFromTheKeyboardWithTheRingOnTheFocus) {
    FrontEndGame g;
    g.runner.Seconds(2.5);
    EXPECT_FALSE(g.Active("focusRing_top"));
    Key1(g, Key::Down);
    EXPECT_EQ(Focus(g), "btn_PlayOnline") << "nearest the middle of the screen";
    EXPECT_TRUE(g.Active("focusRing_top"));
    // Both rectangles are taken on the same screen, so they compare directly: the ring must reach
    // past the button at its lower x, lower y and right edges. The fourth edge is not checked.
    Rect ring, button;
    ASSERT_TRUE(g.scene.Ui().ScreenRectOf(g.Named("focusRing_top"), g.scene.GetScreen(), ring));
    ASSERT_TRUE(g.scene.Ui().ScreenRectOf(g.Named("btn_PlayOnline"), g.scene.GetScreen(), button));
    EXPECT_LT(ring.x, button.x);
    EXPECT_LT(ring.y, button.y);
    EXPECT_GT(ring.x + ring.width, button.x + button.width);
    Key1(g, Key::Down);
    EXPECT_EQ(Focus(g), "btn_PlaySolo");
    // Space activates the focused button just as a press would. The two frames after it let the
    // match screen and its controller appear before they are looked up.
    Key1(g, Key::Space);
    g.runner.Frames(2);
    EXPECT_EQ(UIManager::Instance->Showing(), UIManager::Screen::Match);
    EXPECT_NE(g.scene.FindComponent<SinglePlayerController>(), nullptr);
    EXPECT_FALSE(g.Active("focusRing_top")) << "what it was on has gone";
    // In a run the arrows steer; Escape pauses and the panel takes the arrows.
    Key1(g, Key::Left);
    EXPECT_EQ(Focus(g), "none");
    Key1(g, Key::Back);
    ASSERT_TRUE(g.Active("pausePanel"));
    Key1(g, Key::Down);
    EXPECT_EQ(Focus(g), "btn_Resume") << "the panel's first choice";
    Key1(g, Key::Down);
    EXPECT_EQ(Focus(g), "btn_PauseSettings");
    Key1(g, Key::Up);
    EXPECT_EQ(Focus(g), "btn_Resume");
    Key1(g, Key::Enter);
    EXPECT_FALSE(g.Active("pausePanel"));
}

TEST(MenuKeys, EscapeOnTheSharePanelClosesItAndNotTheGame) {
    FrontEndGame g;
    g.runner.Seconds(2.5);
    g.Press("btn_Share");
    ASSERT_TRUE(g.Active("sharePanel"));
    g.Back();
    // The press that closes the share panel must not also reach the home screen, where Back opens
    // the quit panel.
    EXPECT_FALSE(g.Active("quitPanel"));
    g.runner.Seconds(1.1);  // the panel goes a second after its BACK
    EXPECT_FALSE(g.Active("sharePanel"));
    EXPECT_FALSE(g.Active("quitPanel"));
    g.Back();
    EXPECT_TRUE(g.Active("quitPanel")) << "from the home screen itself it asks to quit";
    g.Back();
    EXPECT_TRUE(g.Active("quitPanel")) << "and a second press leaves it open";
}

TEST(MenuKeys, TheGarageKeepsItsArrowsAndTabMovesTheFocus) {
    FrontEndGame g;
    g.runner.Seconds(2.5);
    g.Press("btn_Garage");
    g.runner.Seconds(1);
    CarMenuCameraController& garage = *CarMenuCameraController::Instance;
    // Read before the key press, so the check below needs only a change of car, whatever the first
    // car or the browsing direction.
    const int car = garage.CurrentCar();
    Key1(g, Key::Right);
    g.runner.Seconds(1);
    EXPECT_NE(garage.CurrentCar(), car) << "the arrows browse the cars";
    EXPECT_EQ(Focus(g), "none");
    Key1(g, Key::Tab);
    EXPECT_NE(Focus(g), "none");
    Key1(g, Key::Back);
    EXPECT_EQ(UIManager::Instance->Showing(), UIManager::Screen::Home);
}

TEST(MenuKeys, TheTutorialsPanelsMoveOnWithEnterAsWithATap) {
    // Starts on a fresh data directory with a null settings pointer, and the tutorial's first
    // panel is already up.
    FrontEndGame g(test::FreshDataDir("-first"), std::shared_ptr<const Settings>());
    ASSERT_TRUE(g.Active("button_intro"));
    Key1(g, Key::Enter);
    // The first Enter falls in the opening frame, and the half second shows it was not merely slow
    // to act. The second Enter comes about 3.5 seconds in, when the panel accepts it.
    g.runner.Seconds(0.5);
    EXPECT_TRUE(g.Active("button_intro")) << "before it takes taps, Enter does nothing either";
    g.runner.Seconds(3);
    Key1(g, Key::Enter);
    g.runner.Seconds(1.5);
    EXPECT_FALSE(g.Active("button_intro"));
}

TEST(MenuKeys, TheAchievementsListScrollsWithTheFocus) {
    test::Profile p;
    p.achievements.collectRewardCoins.fill(10);
    FrontEndGame g(p);
    g.runner.Seconds(2.5);
    g.Press("btn_Achievements");
    g.runner.Frames(2);
    auto* list = g.Named("achievementsList").GetComponent<ScrollRect>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Offset(), 0);
    // Tab gives the list its first focus, and the twenty Downs then carry it beyond the rows first
    // in view. No drag or wheel is used, so an offset above 0 comes from the focus alone.
    Key1(g, Key::Tab);
    for (int i = 0; i < 20; ++i)
        Key1(g, Key::Down);
    EXPECT_GT(list->Offset(), 0);
    Rect view, focused;
    // Stops the test here if nothing is focused, because the focus is dereferenced below.
    ASSERT_NE(g.scene.Ui().KeyFocus(), nullptr);
    ASSERT_TRUE(g.scene.Ui().ScreenRectOf(g.Named("achievementsList"), g.scene.GetScreen(), view));
    ASSERT_TRUE(
        g.scene.Ui().ScreenRectOf(g.scene.Ui().KeyFocus()->Object(), g.scene.GetScreen(), focused));
    // Half a unit of slack absorbs rounding: with a view ending at 500, a focused item ending at
    // 500.4 passes and one ending at 500.6 fails.
    EXPECT_LE(focused.y + focused.height, view.y + view.height + 0.5f) << "in sight";
    EXPECT_GE(focused.y, view.y - 0.5f);
}

}  // namespace
}  // namespace korvex
