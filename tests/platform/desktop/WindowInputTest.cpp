// The window's events as the game receives them: SDL events pushed into the real queue, read
// by the desktop frame loop and routed to the widgets and the game's input state.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/scene/Behaviour.h"
#include "core/scene/Scene.h"
#include "core/ui/RectLayout.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/SdlEvents.h"

namespace korvex {
namespace {

// What a game component would read in its tick.
class InputProbe : public Behaviour {
public:
    // Values from the latest tick, overwritten on every one, so a test has to run Frame() after
    // pushing events before it reads them.
    bool held = false, backPressed = false, leftHeld = false;
    Vec2 position;
    void Tick() override {
        const Input& in = GetScene().GetInput();
        held = in.PointerHeld();
        position = in.PointerPosition();
        backPressed = in.KeyPressed(Key::Back);
        leftHeld = in.KeyHeld(Key::Left);
    }
};

// Each test gets its own scene, window and click count. Tests push SDL events, run a frame, then
// check the probe, the field or the count.
class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_unique<Scene>();
        probe = &scene->CreateObject("Probe").AddComponent<InputProbe>();
        SceneObject& canvas = scene->CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        // At 640 x 360 the canvas is scaled by 0.5: the button covers pixels 50..150 x 50..100.
        SceneObject& b = scene->CreateObject("Button", &canvas);
        b.AddComponent<RectLayout>(RectSpec::At({0, 0}, {100, 100}, {200, 100}, {0, 0}));
        b.AddComponent<Image>();
        b.AddComponent<Button>().AddListener([this] { ++clicks; }).Detach();
        SceneObject& f = scene->CreateObject("Field", &canvas);
        // At the same 0.5 scale the field covers pixels 50..250 x 200..250, clear of the button.
        f.AddComponent<RectLayout>(RectSpec::At({0, 0}, {100, 400}, {400, 100}, {0, 0}));
        f.AddComponent<Image>();
        field = &f.AddComponent<InputField>();
        DesktopOptions o;
        o.width = 640;
        o.height = 360;
        app = std::make_unique<DesktopApp>(*scene, o);
        const auto opened = app->Open();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without an
        // open window.
        ASSERT_TRUE(opened) << opened.error();
        // One frame passes before the test pushes its own events.
        app->Frame(true, 1.0 / 60);
    }
    // The app was built on a reference to the scene, so it goes first.
    void TearDown() override {
        app.reset();
        scene.reset();
    }

    void Frame() { app->Frame(true, 1.0 / 60); }
    static void Mouse(bool down, int x, int y) { test::PushMouse(down, x, y); }
    static void KeyEvent(bool down, SDL_Keycode key) { test::PushKey(down, key); }
    static void Typed(const char* text) { test::PushText(text); }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<DesktopApp> app;
    // Both point at components inside the scene and dangle once TearDown resets it.
    InputProbe* probe = nullptr;
    InputField* field = nullptr;
    int clicks = 0;
};

TEST_F(WindowInput, AMouseClickPressesTheButtonUnderIt) {
    Mouse(true, 100, 75);
    Frame();
    EXPECT_TRUE(probe->held);
    EXPECT_EQ(clicks, 0) << "clicks on release";
    Mouse(false, 100, 75);
    Frame();
    EXPECT_EQ(clicks, 1);
    // Down and up within one frame still counts; releasing off the button does not.
    Mouse(true, 100, 75);
    Mouse(false, 100, 75);
    Frame();
    EXPECT_EQ(clicks, 2);
    Mouse(true, 100, 75);
    Frame();
    // Pixel (400, 300) lies outside the button's 50..150 x 50..100, so this release must leave the
    // count at 2.
    Mouse(false, 400, 300);
    Frame();
    EXPECT_EQ(clicks, 2);
}

TEST_F(WindowInput, SteeringKeysHoldThePointerAndEscapeIsBack) {
    KeyEvent(true, SDLK_LEFT);
    Frame();
    EXPECT_TRUE(probe->held);
    EXPECT_TRUE(probe->leftHeld);
    // A left key puts the pointer a quarter of the way across and halfway down: 640 / 4 = 160 and
    // 360 / 2 = 180.
    EXPECT_FLOAT_EQ(probe->position.x, 160);
    EXPECT_FLOAT_EQ(probe->position.y, 180);
    KeyEvent(false, SDLK_LEFT);
    // Release and opposite press land in the same frame; the pointer must jump to the right side,
    // 640 * 3 / 4 = 480.
    KeyEvent(true, SDLK_d);
    Frame();
    EXPECT_FLOAT_EQ(probe->position.x, 480);
    KeyEvent(false, SDLK_d);
    Frame();
    EXPECT_FALSE(probe->held);
    KeyEvent(true, SDLK_ESCAPE);
    Frame();
    EXPECT_TRUE(probe->backPressed);
    KeyEvent(false, SDLK_ESCAPE);
    Frame();
    EXPECT_FALSE(probe->backPressed) << "pressed only in the frame it went down";
}

TEST_F(WindowInput, TypingGoesIntoTheFocusedFieldAndLettersDoNotSteer) {
    Mouse(true, 100, 225);
    Mouse(false, 100, 225);
    Frame();
    ASSERT_TRUE(field->IsFocused());
    // SDL reports a typed letter both as a key press and as text, so both are pushed; only the
    // text may have an effect while the field has focus.
    KeyEvent(true, SDLK_a);
    Typed("Ann");
    Frame();
    EXPECT_FALSE(probe->held) << "the letter steered";
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(field->GetText(), "Ann");
    KeyEvent(false, SDLK_a);
    KeyEvent(true, SDLK_BACKSPACE);
    Frame();
    EXPECT_EQ(field->GetText(), "An");
    KeyEvent(false, SDLK_BACKSPACE);
    // Return gives up the field's focus but leaves its text as it was.
    KeyEvent(true, SDLK_RETURN);
    Frame();
    EXPECT_FALSE(field->IsFocused());
    // Not focused any more: typed text goes nowhere.
    Typed("x");
    Frame();
    EXPECT_EQ(field->GetText(), "An");
}

TEST_F(WindowInput, AFingerIsThePointerInPixels) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    // SDL gives finger positions as fractions of the window: 0.75 * 640 = 480 and 0.5 * 360 = 180.
    e.tfinger.x = 0.75f;
    e.tfinger.y = 0.5f;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_TRUE(probe->held);
    EXPECT_FLOAT_EQ(probe->position.x, 480);
    EXPECT_FLOAT_EQ(probe->position.y, 180);
    // SDL_PushEvent copies the event, so the same struct can be reused; it keeps finger id 3,
    // which ties the release to the press.
    e.type = SDL_FINGERUP;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_FALSE(probe->held);
}

TEST_F(WindowInput, ClosingTheWindowOrQuittingTheGameEndsTheLoop) {
    EXPECT_FALSE(app->QuitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_TRUE(app->QuitRequested());
    // The quit event has to reach the scene's own application state as well as the desktop loop's
    // flag.
    EXPECT_TRUE(scene->App().QuitRequested()) << "a script waiting on frames must see it too";
}

}  // namespace
}  // namespace korvex
