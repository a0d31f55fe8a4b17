#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "platform/desktop/KeyMap.h"
#include "platform/desktop/PointerMapper.h"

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
}

TEST(KeyMap, TranslatesKeysAndKeepsLettersForTextFields) {
    struct Case {
        SDL_Keycode key;
        bool typing;
        std::optional<Key> expectKey;
        std::optional<Side> expectSteer;
    };
    const Case cases[] = {
        {SDLK_LEFT, false, Key::Left, Side::Left},
        {SDLK_RIGHT, false, Key::Right, Side::Right},
        {SDLK_a, false, Key::Left, Side::Left},
        {SDLK_d, false, Key::Right, Side::Right},
        // Typing "david" must not steer, or the press would end the edit.
        {SDLK_a, true, std::nullopt, std::nullopt},
        {SDLK_d, true, std::nullopt, std::nullopt},
        {SDLK_LEFT, true, Key::Left, std::nullopt},
        {SDLK_SPACE, true, std::nullopt, std::nullopt},
        {SDLK_ESCAPE, false, Key::Back, std::nullopt},
        {SDLK_AC_BACK, false, Key::Back, std::nullopt},
        {SDLK_RETURN, true, Key::Enter, std::nullopt},
        {SDLK_KP_ENTER, false, Key::Enter, std::nullopt},
        {SDLK_BACKSPACE, true, Key::Backspace, std::nullopt},
        {SDLK_F11, false, Key::F11, std::nullopt},
        {SDLK_q, false, std::nullopt, std::nullopt},
    };
    const KeyMap keys;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.key)) + (c.typing ? " typing" : ""));
        KeyMeaning m = keys.Translate(c.key, c.typing);
        EXPECT_EQ(m.key, c.expectKey);
        EXPECT_EQ(m.steer, c.expectSteer);
        EXPECT_FALSE(m.pause) << "Escape pauses as the back key";
    }
}

// The player's bindings: the keys bound to steer (each also the arrow of its side) and pause;
// the arrows stay the menus' own. A name the keyboard does not know keeps the default.
TEST(KeyMap, TheBindingsOfTheSettingsSteerAndPause) {
    Settings s;
    s.Set("controls.steer_left", std::string("J"));
    s.Set("controls.steer_right_2", std::string("L"));
    s.Set("controls.pause", std::string("P"));
    s.Set("controls.steer_right", std::string("No Such Key"));
    KeyMap keys;
    const auto notes = keys.SetBindings(s);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("No Such Key"), std::string::npos);
    struct Case {
        SDL_Keycode key;
        std::optional<Key> expectKey;
        std::optional<Side> expectSteer;
        bool pause;
    };
    const Case cases[] = {
        {SDLK_j, Key::Left, Side::Left, false},        {SDLK_a, Key::Left, Side::Left, false},
        {SDLK_LEFT, Key::Left, std::nullopt, false},   {SDLK_l, Key::Right, Side::Right, false},
        {SDLK_RIGHT, Key::Right, Side::Right, false},  // the default of the unknown name
        {SDLK_d, std::nullopt, std::nullopt, false},   {SDLK_p, std::nullopt, std::nullopt, true},
        {SDLK_ESCAPE, Key::Back, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        const KeyMeaning m = keys.Translate(c.key, false);
        EXPECT_EQ(m.key, c.expectKey);
        EXPECT_EQ(m.steer, c.expectSteer);
        EXPECT_EQ(m.pause, c.pause);
    }
    EXPECT_FALSE(keys.Translate(SDLK_j, true).steer) << "letters are text while typing";
    EXPECT_FALSE(keys.Translate(SDLK_p, true).pause);
}

}  // namespace
}  // namespace korvex
