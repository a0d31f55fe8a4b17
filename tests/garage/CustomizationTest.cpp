// Paint mode: the colour and vinyl presets repaint the shown car at once, Done stores the paint
// index for that car, and the next match paints the car with it.

#include <gtest/gtest.h>

#include "garage/GarageFixture.h"
#include "profile/CarPaint.h"
#include "profile/StaticItems.h"

namespace korvex {
namespace {

using test::GarageLaunch;
using test::GarageProfile;

// Gives the material object itself, not a copy, so the tests can compare it by pointer with the
// one paint mode holds and see a repaint through it.
MaterialPtr BodyOf(int car) {
    return StaticItems::Instance->BodyMaterialOf(car);
}

TEST(Customization, PresetsRepaintTheShownCarAndGiveTheirPaintIndex) {
    GarageLaunch game;
    game.Open();
    game.Click("customizeButton");
    ASSERT_TRUE(game.Active("colorPanel"));
    EXPECT_FALSE(game.Active("mainCustomizePanel"));
    ASSERT_EQ(game.Paint().currentSelectedCarMaterial, BodyOf(0));
    const Material& body = *BodyOf(0);
    const auto& colors = game.Data().allColors;
    const auto& vinyls = StaticItems::Instance->carVinyls;
    // The case table relies on this size: with 45 colours at 0 to 44, vinyl n has paint index 45 +
    // n, so vinyl 3 is 48.
    ASSERT_EQ(colors.size(), 45u);
    ASSERT_GE(vinyls.size(), 10u);

    struct Case {
        const char* button;
        int paintIndex;
    };
    // Colours and vinyls alternate, so each click has to undo what the one before it set. Colour
    // 44 and vinyl 0 sit on either side of the border between the two ranges.
    for (const Case& c : {Case{"btn_Color_0", 0}, Case{"btn_Vinyl_3", 48}, Case{"btn_Color_44", 44},
                          Case{"btn_Vinyl_0", 45}}) {
        game.Click(c.button);
        EXPECT_EQ(game.Paint().defaultColor, c.paintIndex) << c.button;
        if (c.paintIndex < 45) {
            // A colour after a vinyl takes the vinyl off.
            EXPECT_EQ(body.GetColor(), colors[static_cast<std::size_t>(c.paintIndex)]);
            EXPECT_EQ(body.GetTexture(Material::kDetailAlbedoMap), nullptr);
        } else {
            // A vinyl also turns the body white, so the colour chosen before it doesn't stay
            // underneath.
            EXPECT_EQ(body.GetColor(), Color::White());
            EXPECT_EQ(body.GetTexture(Material::kDetailAlbedoMap),
                      vinyls[static_cast<std::size_t>(c.paintIndex - 45)]);
        }
    }
    // Only Done stores the choice.
    EXPECT_EQ(game.Data().myData.defaultColors[0], 0);
    game.Click("btn_Done");
    EXPECT_EQ(game.Data().myData.defaultColors[0], 45);
    EXPECT_TRUE(game.Active("mainCustomizePanel"));
    EXPECT_FALSE(game.Active("colorPanel"));
    game.Click("btn_Back");
    EXPECT_EQ(game.OnDisk<PlayerData>().defaultColors[0], 45);
}

TEST(Customization, PaintModeLowersTheCameraAndDoneRaisesItBack) {
    GarageLaunch game;
    game.Open();
    // Taken before paint mode opens, as both later camera checks measure from this position.
    const Vec3 atCar = game.Camera();
    game.Click("customizeButton");
    game.Runner().Seconds(0.5);
    EXPECT_NEAR(game.Camera().y, atCar.y - game.Menu().test, 1e-4f);
    EXPECT_EQ(game.Camera().x, atCar.x);
    game.Click("btn_Done");
    game.Runner().Seconds(0.5);
    // Compared exactly, unlike the lowered height: the camera has to end on its old position, or
    // small errors could add up over repeated visits.
    EXPECT_EQ(game.Camera(), atCar);
}

TEST(Customization, PaintModeStartsFromTheCarsOwnPaintNotTheLastCarsChoice) {
    GarageProfile p;
    p.data.playerCars[1] = true;
    // Index 50 is vinyl 5 (50 - 45). The car also has to be unlocked in the profile for this test
    // to paint it.
    p.data.defaultColors[1] = 50;
    GarageLaunch game(p);
    game.Open();
    game.Click("customizeButton");
    game.Click("btn_Color_12");
    game.Click("btn_Done");
    EXPECT_EQ(game.Data().myData.defaultColors[0], 12);

    game.Click("btn_NextCar");
    game.Runner().Seconds(0.5);
    game.Click("customizeButton");
    EXPECT_EQ(game.Paint().currentSelectedCarMaterial, BodyOf(1));
    // Car 0 has just been given 12, so a paint index carried over from the last visit would show
    // here as 12 instead of 50.
    EXPECT_EQ(game.Paint().defaultColor, 50);
    // Done without a new choice has to write back the car's own 50.
    game.Click("btn_Done");
    EXPECT_EQ(game.Data().myData.defaultColors[1], 50);
    EXPECT_TRUE(game.Logged("defaultColor : 50"));
}

TEST(Customization, PresetsOutsideTheTablesPaintNothing) {
    GarageLaunch game;
    game.Open();
    game.Click("customizeButton");
    // Vinyl 2 gives the known starting index 47 (45 + 2), which the rejected calls below must
    // leave in place.
    game.Click("btn_Vinyl_2");
    const Color before = BodyOf(0)->GetColor();
    // Index 45 is one past the last colour. It is a valid paint index for vinyl 0, but the colour
    // handler must not accept it.
    for (int bad : {-1, 45, 99})
        game.Paint().OnClickColorPreset(bad);
    for (int bad : {-1, static_cast<int>(StaticItems::Instance->carVinyls.size())})
        game.Paint().OnClickVinylPreset(bad);
    EXPECT_EQ(game.Paint().defaultColor, 47);
    EXPECT_EQ(BodyOf(0)->GetColor(), before);
}

TEST(Customization, ThePaintedCarInUseDrivesTheNextSoloMatchInItsPaint) {
    GarageProfile p;
    p.data.playerCars[22] = true;
    GarageLaunch game(p);
    game.Open();
    // One step of category and two of car lead to car 22. Half a second passes after each step
    // before the next click.
    game.Click("btn_NextCategory");
    game.Runner().Seconds(0.5);
    game.Click("btn_NextCar");
    game.Runner().Seconds(0.5);
    game.Click("btn_NextCar");
    game.Runner().Seconds(0.5);
    // Stops the test here if the steps above end on another car, since everything below would then
    // paint and use the wrong one.
    ASSERT_EQ(game.Menu().CurrentCar(), 22);
    game.Click("useButton");
    game.Click("customizeButton");
    game.Click("btn_Vinyl_5");
    game.Click("btn_Done");
    game.Click("btn_Back");
    game.Click("btn_PlaySolo");
    SceneObject* car = game.GetScene().Find("SoloCar_22");
    ASSERT_NE(car, nullptr);
    // This is the body of the car standing in the match, so the check covers the way from the
    // stored index to the match, not just the garage's own material.
    const Material* body = CarPaint::BodyMaterial(*car);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetTexture(Material::kDetailAlbedoMap), StaticItems::Instance->carVinyls[5]);
    const PlayerData saved = game.OnDisk<PlayerData>();
    EXPECT_EQ(saved.defaultCar, 22);
    EXPECT_EQ(saved.defaultColors[22], 50);
}

}  // namespace
}  // namespace korvex
