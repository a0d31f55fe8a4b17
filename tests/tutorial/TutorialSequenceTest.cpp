/*
 * Plays the tutorial on the launched game and checks when each stage begins and ends, what is on
 * screen and where the car is. Most tests take the time of a tap as zero and use Until to find the
 * frame in which a state changes, so the expected values read as offsets from that tap. Until runs
 * a frame before it first checks, so consecutive waits must follow the order of events. Times are
 * compared exactly because multiples of 1/64 s have no rounding error in binary floating point.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/physics/BoxCollider.h"
#include "match/GameManager.h"
#include "tutorial/TutorialRun.h"

namespace korvex {
namespace {

using testing::TutorialRun;

TEST(TutorialSequence, TheIntroTakesOneTapFromThreeSeconds) {
    TutorialRun t;
    ASSERT_NE(t.view, nullptr);
    ASSERT_NE(t.Car(), nullptr);
    EXPECT_TRUE(t.Shown("button_intro"));
    EXPECT_TRUE(t.Shown("image_background"));
    for (const char* hidden : {"button_controls", "button_fuel", "button_speedModifier"})
        EXPECT_FALSE(t.Shown(hidden)) << hidden;
    EXPECT_FALSE(t.Driving()) << "the car stands still until a stage enables it";
    EXPECT_EQ(t.Overlay(), 0);

    // Shown from the first frame on; a tap in the first 3 s does nothing.
    EXPECT_EQ(t.Tap(t.view->button_intro), 2 * TutorialRun::kDt);
    // A tap spans two frames, so one begun at 3 - 2/64 is taken at exactly 3 s, a single frame
    // before the button starts to accept taps.
    t.RunTo(3 - 2 * TutorialRun::kDt);
    EXPECT_EQ(t.Tap(t.view->button_intro), 3);
    EXPECT_EQ(t.Overlay(), 0) << "too early";
    EXPECT_EQ(t.Until([&] { return TutorialRun::Interactable(t.view->button_intro); }),
              TutorialRun::kDt + 3);

    const double tapped = t.Tap(t.view->button_intro);
    // Counted after the first tap has started its routine. The wait below is still measured from
    // that first tap, so a restart by the second one would show up as a late drive.
    const std::size_t routines = t.scene.Routines().Count();
    t.Tap(t.view->button_intro);
    EXPECT_EQ(t.scene.Routines().Count(), routines) << "a second tap starts nothing";
    EXPECT_EQ(t.Until([&] { return t.Driving(); }), tapped + 1);
}

TEST(TutorialSequence, TheDemonstrationDrivesFromOneToTwoAndAHalfSeconds) {
    TutorialRun t;
    const double tapped = t.TapThrough(1);
    float overlay = 0;
    EXPECT_EQ(t.Until([&] {
        // Keeps the overlay of the last frame before the car drives, since by the time Until
        // returns the fade back may already have taken a step.
        if (!t.Driving()) overlay = t.Overlay();
        return t.Driving();
    }),
              tapped + 1);
    EXPECT_EQ(overlay, 1) << "behind a black screen";
    EXPECT_FALSE(t.Shown("button_intro"));
    EXPECT_FALSE(t.Shown("image_background"));
    EXPECT_EQ(t.Until([&] { return !t.Driving(); }), tapped + 2.5);
    EXPECT_TRUE(t.Shown("button_controls"));
    const Vec3 stopped = t.Car()->Xform().Position();
    // The car drives from 1 to 2.5 s after the tap, so at speed 15 it covers 15 * 1.5 = 22.5 units
    // along z.
    EXPECT_NEAR(stopped.z - t.originalPos.z, 15 * 1.5f, 1e-3f) << "straight on, no touch";
    EXPECT_EQ(stopped.x, t.originalPos.x);
    EXPECT_EQ(t.Until([&] { return TutorialRun::Interactable(t.view->button_controls); }),
              tapped + 3.5);
    t.runner.Seconds(2);
    EXPECT_EQ(t.Car()->Xform().Position(), stopped) << "it keeps its spot until the practice";
}

TEST(TutorialSequence, TheSteeringPracticeEndsExactlyTenSecondsAfterTheTap) {
    TutorialRun t;
    t.TapThrough(1);
    t.Until([&] { return TutorialRun::Interactable(t.view->button_controls); });
    const Vec3 stopped = t.Car()->Xform().Position();
    const double tapped = t.Tap(t.view->button_controls);
    EXPECT_TRUE(t.Driving());
    EXPECT_EQ(t.Car()->speed, 15);
    EXPECT_FALSE(t.Shown("button_controls"));
    // The car may already have moved when Tap returns. One frame at speed 15 is 15/64, about 0.23
    // units, so 0.5 leaves room for two frames.
    EXPECT_NEAR(Vec3::Distance(t.Car()->Xform().Position(), stopped), 0, 0.5f)
        << "it starts where the demonstration left it";

    t.runner.HoldAt(0.8f);
    t.runner.Seconds(2);
    t.runner.Release();
    EXPECT_GT(t.Car()->Xform().EulerAngles().y, 0) << "the player steers";
    // Two of the ten seconds have gone by in steering, yet the wait is measured from the tap. The
    // overlay then takes a second to close, and the car is stopped and put back behind it at 11 s.
    EXPECT_EQ(t.Until([&] { return t.Overlay() > 0; }), tapped + 10);
    EXPECT_EQ(t.Until([&] { return !t.Driving(); }), tapped + 11);
    EXPECT_EQ(t.Car()->Xform().Position(), t.originalPos);
    EXPECT_EQ(t.Car()->Xform().Rotation(), Quat::Identity());
    EXPECT_TRUE(t.Shown("button_fuel"));
    EXPECT_TRUE(t.Shown("image_background"));
    EXPECT_EQ(t.Until([&] { return TutorialRun::Interactable(t.view->button_fuel); }), tapped + 15);
}

// Places an obstacle right on the car three seconds into the steering practice. The car must
// return to its start and keep driving, while the fade still comes 10 s after the tap, not 10 s
// after the hit.
TEST(TutorialSequence, AnObstacleOnlyPutsTheCarBackAndTheStageClockRunsOn) {
    TutorialRun t;
    t.TapThrough(1);
    t.Until([&] { return TutorialRun::Interactable(t.view->button_controls); });
    const double tapped = t.Tap(t.view->button_controls);
    t.runner.Seconds(3);
    SceneObject& block = t.scene.CreateObject("testObstacle");
    block.tag = "Obstacles";
    block.Xform().SetPosition(t.Car()->Xform().Position());
    block.AddComponent<BoxCollider>(Vec3{}, Vec3{3, 3, 3}, false);
    t.runner.Frames(1);
    // The car drives on at once, so it may be a frame's travel, about 0.23 units, past its start.
    EXPECT_NEAR(Vec3::Distance(t.Car()->Xform().Position(), t.originalPos), 0, 0.5f);
    EXPECT_TRUE(t.Driving());
    EXPECT_NE(t.scene.Find("CarExplosion"), nullptr);
    EXPECT_EQ(t.Until([&] { return t.Overlay() > 0; }), tapped + 10);
}

TEST(TutorialSequence, TheFuelPracticeDrivesFiveSecondsAfterItsFade) {
    TutorialRun t;
    const double tapped = t.TapThrough(3);
    EXPECT_TRUE(t.Shown("tutorialProps"));
    EXPECT_TRUE(t.Shown("gameView"));
    EXPECT_FALSE(t.Shown("panel_LeaderBoard"));
    EXPECT_EQ(t.Until([&] { return t.Driving(); }), tapped + 1);
    EXPECT_EQ(t.Car()->totalFuel, 50);
    EXPECT_EQ(t.Car()->speed, 15);
    // 50 units shown as 12.5% means the display counts 400 as full. It is read in the first
    // driving frame, before the drive can change it noticeably.
    EXPECT_EQ(t.scene.Find("txt-fuelValue")->GetComponent<Text>()->text, "12.5%");
    EXPECT_EQ(t.scene.Find("txt-Speed")->GetComponent<Text>()->text, "Speed : 15.0")
        << "the speed the car drives at";
    EXPECT_EQ(t.scene.Find("fuelParent")->Xform().Position(), t.originalPos);
    // The last step of a fade lands on its target; what follows it starts a frame later.
    EXPECT_EQ(t.Until([&] { return t.Overlay() == 0; }), tapped + 2 - TutorialRun::kDt);
    EXPECT_EQ(t.Until([&] { return t.Overlay() > 0; }), tapped + 7);
    EXPECT_GT(t.Car()->totalFuel, 50) << "canisters lie on the way";
    EXPECT_EQ(t.Until([&] { return !t.Driving(); }), tapped + 8);
    EXPECT_FALSE(t.Shown("fuelParent"));
    EXPECT_EQ(t.Car()->Xform().Position(), t.originalPos);
    EXPECT_EQ(t.scene.Find("speedParent")->Xform().Position(), t.originalPos);
    EXPECT_EQ(t.Until([&] { return TutorialRun::Interactable(t.view->button_speedModifier); }),
              tapped + 12);
}

TEST(TutorialSequence, TheSpeedPracticeShowsFourSecondsThenTheEndPanel) {
    TutorialRun t;
    const double tapped = t.TapThrough(4);
    EXPECT_EQ(t.Until([&] { return t.Driving(); }), tapped + 1);
    EXPECT_EQ(t.Car()->speed, 15);
    EXPECT_EQ(t.Until([&] { return t.Overlay() == 0; }), tapped + 2 - TutorialRun::kDt);
    EXPECT_EQ(t.Until([&] { return t.Overlay() > 0; }), tapped + 6);

    // A light dim for 0.2 s, black in one frame, then clear over a second onto the end panel.
    float dim = 0;
    // Until stops at the first frame above 0.5, and dim keeps the last lighter value before it.
    // The 0.2 s hold is 12.8 frames, not a whole number, so its length is checked to within one
    // frame.
    const double black = t.Until([&] {
        if (t.Overlay() < 0.5f) dim = t.Overlay();
        return t.Overlay() > 0.5f;
    });
    EXPECT_NEAR(black - (tapped + 6), 0.2, TutorialRun::kDt);
    EXPECT_NEAR(dim, 0.2f, 0.02f);
    // Clearing takes about 1/64 off per frame, so the bound still holds if the fade has already
    // begun in this frame.
    EXPECT_GT(t.Overlay(), 0.95f);
    EXPECT_EQ(t.Car(), nullptr);
    t.runner.Frames(1);
    EXPECT_EQ(t.scene.FindIncludingInactive("tutorialProps"), nullptr);
    EXPECT_EQ(t.scene.FindIncludingInactive("TutorialCar"), nullptr);
    EXPECT_TRUE(t.Shown("button_endTutorial"));
    EXPECT_TRUE(t.Shown("image_background"));
    EXPECT_FALSE(t.Shown("button_speedModifier"));
    for (const auto& cell : t.view->gameManager->cells)
        EXPECT_FALSE(cell->ActiveSelf()) << cell->name;
    EXPECT_NEAR(t.Until([&] { return t.Overlay() == 0; }) - black, 1, TutorialRun::kDt);

    t.Tap(t.view->button_endTutorial);
    t.runner.Frames(1);
    EXPECT_TRUE(t.Shown("homeView"));
    EXPECT_FALSE(t.Shown("gameView"));
    EXPECT_EQ(t.scene.FindIncludingInactive("tutorialScreen"), nullptr);
}

// Each hint grows to 1.5 and back in 2 s, from the moment its panel takes taps, and goes on
// after the panel is hidden.
TEST(TutorialSequence, TapHintsPulseEvenWhenHidden) {
    TutorialRun t;
    const SceneObject& hint = t.view->text_tapToContinueIntro->Object();
    // It starts with the intro taking taps, 3 s after the first frame; each half takes a
    // frame's step in its first frame and lands on its end a second later.
    const double start = 3 + TutorialRun::kDt;
    // Growth adds 0.5/64 per frame, so 64 steps from the frame at 3 + 1/64 reach 1.5 at exactly 4
    // s. After that, peaks fall on even seconds and the resting size on odd ones.
    std::map<double, float> expected{
        {start, 1 + 0.5f / 64}, {4, 1.5f}, {5, 1}, {6, 1.5f}, {8, 1.5f}, {9, 1}};
    t.RunTo(3.25);
    // This tap is taken at about 3.28 s and the intro is hidden a second later, so the values from
    // 5 s on are read from a hidden hint.
    t.Tap(t.view->button_intro);
    for (const auto& [at, scale] : expected) {
        if (at > t.Now()) t.RunTo(at);
        if (at < t.Now()) continue;
        EXPECT_FLOAT_EQ(hint.Xform().LocalScale().x, scale) << "at " << at;
    }
    EXPECT_FALSE(hint.ActiveInHierarchy());
    EXPECT_FLOAT_EQ(hint.Xform().LocalScale().y, hint.Xform().LocalScale().x);
}

TEST(TutorialSequence, SkippingLeavesAtOnceAndTakesTheCarAndPropsAlong) {
    TutorialRun t;
    t.runner.Frames(1);
    EXPECT_TRUE(t.Shown("button_endTutorial"));
    // Looks the button up by name, so the tap goes to the one shown during the intro, not through
    // the view's reference to the end panel.
    t.Tap(Handle<Button>(t.scene.Find("button_endTutorial")->GetComponent<Button>()));
    t.runner.Frames(1);
    EXPECT_TRUE(t.Shown("homeView"));
    EXPECT_TRUE(t.Shown("gameManager"));
    EXPECT_EQ(t.scene.FindIncludingInactive("tutorialScreen"), nullptr);
    EXPECT_EQ(t.scene.FindIncludingInactive("TutorialCar"), nullptr);
    EXPECT_EQ(t.scene.FindIncludingInactive("tutorialProps"), nullptr);
    EXPECT_NE(t.scene.FindIncludingInactive("tutorialUI"), nullptr);
    // Reads the cells through the static instance, which does not rely on the tutorial's view
    // still existing after the skip.
    for (const auto& cell : GameManager::Instance->cells)
        EXPECT_FALSE(cell->ActiveSelf()) << cell->name;
}

}  // namespace
}  // namespace korvex
