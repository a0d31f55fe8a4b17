// Browsing the garage: the car index of each category and position, the camera glides, the
// browse limits and the states of the use and paint buttons.

#include <gtest/gtest.h>

#include "core/render/Renderer.h"
#include "garage/GarageFixture.h"
#include "profile/CarIndex.h"

namespace korvex {
namespace {

using test::GarageLaunch;
using test::GarageProfile;

// Drives the garage as a player would: a test writes a profile to disk, launches the whole game on
// it through GarageLaunch, clicks or presses keys, runs frames, and then compares the shown car,
// camera, labels, log or saved files with what is expected. A car's index is the first index of
// its category plus its position, so category 1, position 5 is 20 + 5 = 25. A step starts a camera
// glide of half a second, so the time run between clicks decides whether the next one counts.
// ExpectNear allows 1e-4 per axis for positions computed by interpolation, while resting positions
// elsewhere are compared exactly.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The last three fields must agree, since category 1 at position 5 is car 25. The car is also
// marked as owned, because a locked one would leave the paint button dimmed.
GarageProfile UsingCar25() {
    GarageProfile p;
    p.data.playerCars[25] = true;
    p.data.defaultCar = 25;
    p.data.carCategoryNumber = 1;
    p.data.carSelectNumber = 5;
    return p;
}

TEST(CarSelection, OpensOnTheCarInUseWithTheCameraGlidingFromTheFirstCar) {
    GarageLaunch game(UsingCar25());
    // A position far from any car shows that the glide starts at baseCameraPos: starting from the
    // camera's own place would miss the interpolated point checked below.
    game.Menu().carsCamera->Xform().SetLocalPosition({50, 50, 50});  // wherever it was left
    const double dt = game.Runner().DeltaTime();
    game.Click("btn_Garage");
    // The click's frame took the first step from baseCameraPos; the frame after, the second.
    const Vec3 base = CarMenuCameraController::baseCameraPos;
    const Vec3 target{-28.7f, 12.2f, -11.8f};
    // Two steps of 1/60 s out of 0.5 s put the camera 1/15 of the way along.
    ExpectNear(game.Camera(), Vec3::Lerp(base, target, static_cast<float>(2 * dt / 0.5)));
    EXPECT_EQ(game.TextOf("txt_carCategory"), "Rare");
    // The label counts from one, so position 5 of the 13 rare cars reads 6.
    EXPECT_EQ(game.TextOf("txt_CarNumber"), "6 / 13");
    EXPECT_FALSE(game.ButtonNamed("useButton").interactable);
    EXPECT_TRUE(game.ButtonNamed("customizeButton").interactable);
    EXPECT_EQ(game.TextOf("useButtonLabel"), "IN USE");
    EXPECT_EQ(game.Find("txt_PlayerName")->GetComponent<InputField>()->GetText(), "Tester");
    EXPECT_FALSE(game.Active("homeView"));
    EXPECT_FALSE(game.Active("mainBackground"));

    // Thirty frames of 1/60 s make the half second: the last one lands on the car.
    game.Runner().Frames(27);
    // 2 + 27 = 29 of the 30 frames have run, so the camera must still be short of the car. This
    // catches a glide that lands early.
    EXPECT_NE(game.Camera().x, target.x);
    game.Runner().Frames(1);
    ExpectNear(game.Camera(), target);
    // Frames past the end must neither overshoot nor start the glide again.
    game.Runner().Frames(5);
    ExpectNear(game.Camera(), target);
}

TEST(CarSelection, BrowsingStopsAtTheEndsOfEachCategoryAndAtTheTopAndBottomFloors) {
    // The flag vertical picks the handler to call: category steps and car steps have separate
    // ones.
    struct Case {
        int car;
        const char* button;
        bool vertical;
        int index;  // the handler's argument: 1 previous, 0 next
    };
    // Cars 19, 32, 40 and 45 are the last of their categories, and 0 and 20 are the first of
    // theirs. Car 41 lies in the last category and car 0 in the first, so no category step is left
    // in that direction.
    const Case cases[] = {{19, "btn_NextCar", false, 0},     {32, "btn_NextCar", false, 0},
                          {40, "btn_NextCar", false, 0},     {45, "btn_NextCar", false, 0},
                          {0, "btn_PreviousCar", false, 1},  {20, "btn_PreviousCar", false, 1},
                          {41, "btn_NextCategory", true, 0}, {0, "btn_PreviousCategory", true, 1}};
    for (const Case& c : cases) {
        GarageProfile p;
        // The garage opens on the car in use, so the case's car is made owned and chosen, and its
        // index is split to match: car 32 becomes category 1, position 12.
        p.data.playerCars[static_cast<std::size_t>(c.car)] = true;
        p.data.defaultCar = c.car;
        p.data.carCategoryNumber = static_cast<int>(CarIndex::CategoryOf(c.car));
        p.data.carSelectNumber = CarIndex::PositionOf(c.car);
        GarageLaunch game(p);
        game.Open();
        const Vec3 before = game.Camera();
        // A step logs the new current car, so an unchanged line count shows that none was taken,
        // not even one that was undone at once.
        const std::size_t logLines = game.GetScene().GetLog().Lines().size();
        // The button is dimmed at the end, and its handler stops there too.
        EXPECT_FALSE(game.ButtonNamed(c.button).interactable) << c.button;
        game.Click(c.button);
        // Calling the handler directly tests its own limit, whatever the dimmed button did with
        // the click.
        if (c.vertical) {
            game.Menu().OnClickPreviousNextButtonVertical(c.index);
        } else {
            game.Menu().OnClickPreviousNextButton(c.index);
        }
        // Longer than a glide, so a camera set moving by mistake would have left its place by now.
        game.Runner().Seconds(0.6);
        EXPECT_EQ(game.Camera(), before) << c.button << " from car " << c.car;
        EXPECT_EQ(game.Menu().CurrentCar(), c.car);
        EXPECT_EQ(game.GetScene().GetLog().Lines().size(), logLines);
        EXPECT_FALSE(game.ButtonNamed("useButton").interactable);  // still the car in use
    }
}

TEST(CarSelection, AClickDuringAGlideInTheSameDirectionIsIgnored) {
    GarageLaunch game;
    game.Open();
    game.Click("btn_NextCar");
    game.Runner().Seconds(0.2);
    // Only 0.2 s into the first glide, so this click must be dropped and not queued: the position
    // stays 1 even after the glide has ended.
    game.Click("btn_NextCar");
    EXPECT_EQ(game.Menu().SelectNumber(), 1);
    game.Runner().Seconds(0.5);
    EXPECT_EQ(game.Camera(), CarMenuCameraController::CameraPositionOf(0, 1));
    // The log is read before the next accepted click, because that one really does move on to car
    // 2.
    EXPECT_TRUE(game.Logged("current car : 1"));
    EXPECT_FALSE(game.Logged("current car : 2"));

    // The first glide is over by now, so the same button works again and leads to car 2.
    game.Click("btn_NextCar");
    game.Runner().Seconds(0.5);
    EXPECT_EQ(game.Menu().CurrentCar(), 2);
    EXPECT_EQ(game.Camera(), CarMenuCameraController::CameraPositionOf(0, 2));
}

TEST(CarSelection, ADifferentDirectionTakesOverAndTheCameraEndsOnTheShownCar) {
    GarageLaunch game;
    game.Open();
    game.Click("btn_NextCar");
    // The first click leads to position 1. Had the category step kept it, the result would be car
    // 21 and not car 20.
    game.Click("btn_NextCategory");  // a category step resets the position
    game.Runner().Seconds(0.6);
    EXPECT_EQ(game.Menu().CurrentCar(), 20);
    EXPECT_EQ(game.Camera(), CarMenuCameraController::CameraPositionOf(1, 0));
    // The same check downwards: from car 21 the category step leads to car 0, not car 1.
    game.Click("btn_NextCar");
    game.Click("btn_PreviousCategory");
    game.Runner().Seconds(0.6);
    EXPECT_EQ(game.Menu().CurrentCar(), 0);
    EXPECT_EQ(game.Camera(), CarMenuCameraController::CameraPositionOf(0, 0));
}

// A step of the other direction takes the camera over, but not the half second in which a second
// click of the first direction is ignored.
TEST(CarSelection, TheHalfSecondGuardOfADirectionOutlastsAStepOfTheOther) {
    GarageLaunch game;
    game.Open();
    game.Click("btn_NextCar");
    game.Click("btn_NextCategory");
    game.Click("btn_NextCar");  // within the first click's half second: ignored
    EXPECT_EQ(game.Menu().CurrentCar(), 20);
    game.Runner().Seconds(0.6);
    EXPECT_EQ(game.Menu().CurrentCar(), 20);
    // The label must not have moved on with the ignored click: position 0 still reads 1.
    EXPECT_EQ(game.TextOf("txt_CarNumber"), "1 / 13");
    EXPECT_EQ(game.Camera(), CarMenuCameraController::CameraPositionOf(1, 0));
    // By now the first click's half second has passed, so the button is accepted and car 20 gives
    // way to car 21.
    game.Click("btn_NextCar");
    game.Runner().Seconds(0.6);
    EXPECT_EQ(game.Menu().CurrentCar(), 21);
    EXPECT_EQ(game.Camera(), CarMenuCameraController::CameraPositionOf(1, 1));
}

TEST(CarSelection, LeavingDuringAGlideDoesNotLockTheBrowseButtonsOnTheNextVisit) {
    GarageLaunch game;
    game.Open();
    game.Click("btn_NextCar");
    game.Click("btn_NextCategory");
    game.Click("btn_Back");  // both glides still under way
    EXPECT_TRUE(game.Active("homeView"));
    game.Open();
    // Browsing alone does not change the car in use, so car 20, shown on leaving, is forgotten.
    EXPECT_EQ(game.Menu().CurrentCar(), 0);  // the garage opens on the car in use again
    // If the interrupted glides had left their guards set, both clicks would be ignored and car 0
    // would stay on show.
    game.Click("btn_NextCar");
    game.Click("btn_NextCategory");
    game.Runner().Seconds(0.6);
    EXPECT_EQ(game.Menu().CurrentCar(), 20);
    EXPECT_EQ(game.Camera(), CarMenuCameraController::CameraPositionOf(1, 0));
}

TEST(CarSelection, TheButtonsFollowLockedInUseAndOtherCars) {
    GarageProfile p;
    p.data.playerCars[1] = true;  // car 0 in use, car 1 owned, car 2 locked
    GarageLaunch game(p);
    game.Open();
    struct Step {
        const char* button;
        int car;
        bool use, paint;
        const char* label;
    };
    // The steps build on each other, 0 to 1, 2, 1, 0 and then 20, so their order matters. A locked
    // car dims both buttons, while the car in use dims only the use button and can still be
    // painted.
    const Step steps[] = {{"btn_NextCar", 1, true, true, "USE"},
                          {"btn_NextCar", 2, false, false, "LOCKED"},
                          {"btn_PreviousCar", 1, true, true, "USE"},
                          {"btn_PreviousCar", 0, false, true, "IN USE"},
                          {"btn_NextCategory", 20, false, false, "LOCKED"}};
    for (const Step& s : steps) {
        game.Click(s.button);
        // Without this wait the second btn_NextCar would fall within the first one's glide and be
        // ignored.
        game.Runner().Seconds(0.5);
        EXPECT_EQ(game.Menu().CurrentCar(), s.car);
        EXPECT_EQ(game.ButtonNamed("useButton").interactable, s.use) << "car " << s.car;
        EXPECT_EQ(game.ButtonNamed("customizeButton").interactable, s.paint) << "car " << s.car;
        EXPECT_EQ(game.TextOf("useButtonLabel"), s.label);
    }
}

TEST(CarSelection, UseChoosesTheCarForTheNextMatchAndLeavingTheGarageSavesIt) {
    GarageProfile p;
    p.data.playerCars[1] = true;
    GarageLaunch game(p);
    game.Open();
    game.Click("btn_NextCar");
    game.Runner().Seconds(0.5);
    game.Click("useButton");
    EXPECT_FALSE(game.ButtonNamed("useButton").interactable);
    EXPECT_EQ(game.TextOf("useButtonLabel"), "IN USE");
    // The choice takes effect in memory at once, and the file is compared separately because only
    // leaving the garage writes it.
    EXPECT_EQ(game.Data().myData.defaultCar, 1);
    EXPECT_EQ(game.OnDisk<PlayerData>().defaultCar, 0);  // not saved until the garage is left
    game.Click("btn_Back");
    const PlayerData saved = game.OnDisk<PlayerData>();
    EXPECT_EQ(saved.defaultCar, 1);
    // The saved category and position must lead back to the saved car: category 0, position 1 is
    // car 1.
    EXPECT_EQ(saved.carCategoryNumber, 0);
    EXPECT_EQ(saved.carSelectNumber, 1);
    EXPECT_TRUE(game.Active("homeView"));
    EXPECT_TRUE(game.Active("mainBackground"));
    EXPECT_FALSE(game.Active("allCarPanel"));

    // Starting a match shows that the choice is really used: the object looked for carries the
    // number of car 1.
    game.Click("btn_PlaySolo");
    EXPECT_NE(game.GetScene().Find("SoloCar_01"), nullptr);
}

TEST(CarSelection, TheArrowKeysBrowseAndTheBackKeyLeavesPaintModeFirstAndThenTheGarage) {
    GarageLaunch game;
    game.Open();
    // From car 0 the keys lead to 1, 20, 21, 20 and back to 0. The end alone would look the same
    // if no key had worked, so the log is also searched for car 21.
    for (Key k : {Key::Right, Key::Up, Key::Right, Key::Left, Key::Down}) {
        game.Runner().PressKey(k);
        game.Runner().Frames(1);
        // Lets each glide finish, so that no key is ignored as a repeat in the same direction.
        game.Runner().Seconds(0.5);
    }
    EXPECT_EQ(game.Menu().CurrentCar(), 0);
    EXPECT_TRUE(game.Logged("current car : 21"));
    game.Click("customizeButton");
    EXPECT_TRUE(game.Active("colorPanel"));
    // One key press closes one level: the first leaves only the colour panel, and the second
    // leaves the garage for the home screen.
    game.Runner().PressKey(Key::Back);
    game.Runner().Frames(1);
    EXPECT_FALSE(game.Active("colorPanel"));
    EXPECT_TRUE(game.Active("mainCustomizePanel"));
    game.Runner().PressKey(Key::Back);
    game.Runner().Frames(1);
    EXPECT_TRUE(game.Active("homeView"));
    EXPECT_FALSE(game.Active("customizePanel"));
}

TEST(CarSelection, EveryReferenceIsTheSceneObjectNamedAfterItsField) {
    GarageLaunch game;
    CarMenuCameraController& m = game.Menu();
    // Component handles are named through the object they sit on. An unset handle yields a text
    // that matches no expected name, so it fails its own check instead of stopping the test with a
    // null access.
    auto name = [](const auto& handle) {
        return handle ? handle->Object().name : std::string("<unset>");
    };
    auto objectName = [](const Handle<SceneObject>& handle) {
        return handle ? handle->name : std::string("<unset>");
    };
    EXPECT_EQ(m.Object().name, "customizePanel");
    EXPECT_EQ(objectName(m.carsCamera), "carsCamera");
    EXPECT_EQ(objectName(m.mainCustomizePanel), "mainCustomizePanel");
    EXPECT_EQ(objectName(m.colorPanel), "colorPanel");
    EXPECT_EQ(name(m.txt_carCategory), "txt_carCategory");
    EXPECT_EQ(name(m.txt_CoinAmount), "txt_CoinAmount");
    EXPECT_EQ(name(m.useButton), "useButton");
    EXPECT_EQ(name(m.customizeButton), "customizeButton");
    EXPECT_EQ(name(m.unlockSound), "unlockSound");
    EXPECT_EQ(name(m.txt_PlayerName), "txt_PlayerName");
    EXPECT_EQ(objectName(m.unlockCarParticle), "unlockCarParticle");
    EXPECT_EQ(name(m.img_UnlockEffect), "img_UnlockEffect");
    EXPECT_EQ(name(m.btn_UnlockCar), "btn_UnlockCar");
    EXPECT_EQ(objectName(m.allCarPanel), "allCarPanel");
    EXPECT_EQ(name(m.txt_CarNumber), "txt_CarNumber");
    // Asserted rather than expected, because the reference taken next needs a real object.
    ASSERT_NE(m.unlockCars.Get(), nullptr);
    UnlockCars& u = *m.unlockCars;
    EXPECT_EQ(name(u.txt_prizeText), "txt_prizeText");
    EXPECT_EQ(objectName(u.adsPanel), "adsPanel");
    EXPECT_EQ(objectName(u.btn_UnlockCar), "btn_UnlockCar");
    // One icon for each car index from 0 to 45. The size checks are assertions because the fixed
    // indices used after them would otherwise read past the end of a short list.
    ASSERT_EQ(u.lockedCarIcons.size(), 46u);
    EXPECT_EQ(objectName(u.lockedCarIcons[7]), "lockedCarIcons_7");
    // These sizes match the browse limits: cars 0 to 19, 20 to 32 and 33 to 40.
    ASSERT_EQ(u.allCommonCars.size(), 20u);
    ASSERT_EQ(u.allRareCars.size(), 13u);
    ASSERT_EQ(u.allEpicCars.size(), 8u);
    EXPECT_EQ(objectName(u.allRareCars[12]), "rareCars_12");
    EXPECT_EQ(game.Paint().Object().name, "colorPanel");
    // The cars of the showroom only show: nothing of them drives or collides.
    game.Runner().Frames(1);
    for (const auto& car : u.allEpicCars) {
        ASSERT_TRUE(car);
        std::vector<Component*> all;
        // Gathering by the base type Component brings in whatever is attached below the car, so a
        // single part that is not a Renderer fails the check.
        car->GetComponentsInChildren(all, true);
        for (Component* c : all)
            EXPECT_NE(dynamic_cast<Renderer*>(c), nullptr) << car->name;
    }
}

}  // namespace
}  // namespace korvex
