#include <gtest/gtest.h>

#include "platform/input/PointerMapper.h"

namespace korvex {
namespace {

using Side = PointerMapper::Side;

class PointerMapperTest : public ::testing::Test {
protected:
    PointerMapperTest() { mapper.SetScreen({1280, 720}); }
    void ExpectHeldAt(float x, float y) {
        auto s = mapper.Current();
        EXPECT_TRUE(s.held);
        EXPECT_FLOAT_EQ(s.position.x, x);
        EXPECT_FLOAT_EQ(s.position.y, y);
    }
    PointerMapper mapper;
};

TEST_F(PointerMapperTest, SteeringKeysHoldTheMatchingHalfAtMidHeight) {
    mapper.SteerKey(Side::Left, true);
    ExpectHeldAt(320, 360);
    mapper.SteerKey(Side::Left, false);
    EXPECT_FALSE(mapper.Current().held);
    mapper.SteerKey(Side::Right, true);
    ExpectHeldAt(960, 360);
    // The window grows while the key is held: the pointer stays on the same fraction.
    mapper.SetScreen({1920, 1080});
    ExpectHeldAt(1440, 540);
}

TEST_F(PointerMapperTest, TheLastPressedSourceWinsAndReleasingItFallsBackToTheOther) {
    mapper.SteerKey(Side::Left, true);
    mapper.SteerKey(Side::Right, true);
    ExpectHeldAt(960, 360);
    mapper.SteerKey(Side::Right, false);
    ExpectHeldAt(320, 360);
    mapper.MouseButton(true, {100, 200});
    ExpectHeldAt(100, 200);
    mapper.MouseMove({110, 210});
    ExpectHeldAt(110, 210);
    mapper.MouseButton(false, {110, 210});
    ExpectHeldAt(320, 360);
    mapper.SteerKey(Side::Left, false);
    EXPECT_FALSE(mapper.Current().held);
}

TEST_F(PointerMapperTest, ReleaseIsReportedWhereThePointerLetGo) {
    // A click is confirmed against the widget under the release position.
    mapper.MouseButton(true, {640, 300});
    mapper.MouseButton(false, {650, 310});
    auto s = mapper.Current();
    EXPECT_FALSE(s.held);
    EXPECT_FLOAT_EQ(s.position.x, 650);
    EXPECT_FLOAT_EQ(s.position.y, 310);
}

TEST_F(PointerMapperTest, OnlyTheFirstFingerSteersAndItsCoordinatesBecomePixels) {
    mapper.FingerDown(7, {0.9f, 0.5f});
    ExpectHeldAt(1152, 360);
    // A second finger neither moves nor releases the pointer.
    mapper.FingerDown(8, {0.1f, 0.5f});
    mapper.FingerMove(8, {0.2f, 0.5f});
    mapper.FingerUp(8, {0.2f, 0.5f});
    ExpectHeldAt(1152, 360);
    mapper.FingerMove(7, {0.5f, 0.25f});
    ExpectHeldAt(640, 180);
    mapper.FingerUp(7, {0.5f, 0.25f});
    EXPECT_FALSE(mapper.Current().held);
    // With the first finger gone, a new one takes over.
    mapper.FingerDown(8, {0.25f, 1.0f});
    ExpectHeldAt(320, 720);
}

TEST_F(PointerMapperTest, LosingFocusReleasesEverything) {
    mapper.SteerKey(Side::Left, true);
    mapper.MouseButton(true, {5, 5});
    mapper.FingerDown(1, {0.5f, 0.5f});
    mapper.ReleaseAll();
    EXPECT_FALSE(mapper.Current().held);

    // Into the engine's input: the held keys go too, and the release is this frame's.
    Input input;
    input.NewFrame();
    input.SetKey(Key::Left, true);
    mapper.SteerKey(Side::Left, true);
    mapper.WriteTo(input);
    ASSERT_TRUE(input.PointerHeld());
    input.NewFrame();
    mapper.ReleaseAll(input);
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_TRUE(input.PointerUp());
    EXPECT_FALSE(input.KeyHeld(Key::Left));
}

}  // namespace
}  // namespace korvex
