// The keyboard and gamepad focus of the widget layer: where the arrows and Tab take it, what
// Enter, Space and the back key press, what it never lands on, and scroll views that follow it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/scene/Scene.h"
#include "core/ui/RectLayout.h"
#include "core/ui/RectMask.h"
#include "core/ui/ScrollRect.h"
#include "core/ui/UiSystem.h"
#include "core/ui/Widgets.h"

namespace korvex {
namespace {

// A 3 x 2 grid of buttons (a1 b1 c1 over a2 b2 c2) on a 1280 x 720 canvas.
struct FocusFixture : testing::Test {
    // The scene has to be declared first, since canvas is initialised from it.
    Scene scene;
    SceneObject& canvas = scene.CreateObject("Canvas");
    std::map<std::string, int> clicks;

    // Buttons are named by column letter and row digit, and y grows downward: column 2, row 1 is
    // "c2", centred at (940, 460). Each is 200 x 80, so a1 covers x 240 to 440 and y 220 to 300.
    FocusFixture() {
        canvas.AddComponent<Canvas>();
        scene.GetScreen() = {1280, 720};
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col) {
                const std::string name =
                    std::string(1, static_cast<char>('a' + col)) + std::to_string(row + 1);
                MakeButton(
                    name, canvas,
                    RectSpec::At({0, 0}, {340.0f + 300 * col, 260.0f + 200 * row}, {200, 80}));
            }
        }
    }
    Button& MakeButton(const std::string& name, SceneObject& parent, RectSpec spec) {
        SceneObject& o = scene.CreateObject(name, &parent);
        o.AddComponent<RectLayout>(spec);
        o.AddComponent<Image>();
        auto& b = o.AddComponent<Button>();
        // The name is captured by copy because the listener outlives this call. An entry in clicks
        // appears only on a first press, so clicks.empty() tells that no button was pressed.
        b.AddListener([this, name] { ++clicks[name]; }).Detach();
        return b;
    }
    // Holds the key for one frame and releases it in the next, so that pressing the same key twice
    // counts as two presses. Every call therefore runs two scene frames.
    void Press(Key key, bool shift = false) {
        Input& in = scene.GetInput();
        in.NewFrame();
        if (shift) in.SetKey(Key::Shift, true);
        in.SetKey(key, true);
        scene.RunFrame(1.0 / 60);
        in.NewFrame();
        in.SetKey(key, false);
        // Shift is let go whether or not it was set, so it can't leak into the next call.
        in.SetKey(Key::Shift, false);
        scene.RunFrame(1.0 / 60);
    }
    std::string Focus() const {
        const Selectable* s = scene.Ui().KeyFocus();
        return s != nullptr ? s->Object().name : "none";
    }
};

TEST_F(FocusFixture, ArrowsFollowRowsAndColumnsAndTabReadsInOrder) {
    EXPECT_EQ(Focus(), "none") << "hidden until a key moves it";
    // b1 and b2 both lie 100 units from the centre (640, 360), so this also pins the tie to the
    // upper one.
    Press(Key::Down);
    EXPECT_EQ(Focus(), "b1") << "the first move starts nearest the screen's centre";
    struct Step {
        Key key;
        bool shift;
        const char* to;
    };
    // Each step starts where the one before it ended, so the rows can't be reordered or dropped on
    // their own. Tab leaves the row that the arrows stay in: from c1 it goes on to a2, and with
    // Shift back to c1.
    const Step steps[] = {
        {Key::Right, false, "c1"}, {Key::Right, false, "c1"},  // nothing further: it stays
        {Key::Down, false, "c2"},  {Key::Left, false, "b2"},  {Key::Up, false, "b1"},
        {Key::Tab, false, "c1"},   {Key::Tab, false, "a2"},   {Key::Tab, true, "c1"},
        {Key::Tab, false, "a2"},   {Key::Tab, false, "b2"},   {Key::Tab, false, "c2"},
        {Key::Tab, false, "a1"},  // round again
    };
    for (const Step& s : steps) {
        Press(s.key, s.shift);
        EXPECT_EQ(Focus(), s.to) << "after key " << static_cast<int>(s.key);
    }
    EXPECT_TRUE(clicks.empty()) << "moving presses nothing";
}

TEST_F(FocusFixture, EnterAndSpacePressTheFocusOnlyAndAPointerPressHidesIt) {
    Press(Key::Enter);
    EXPECT_TRUE(clicks.empty()) << "nothing is pressed while the focus is hidden";
    Press(Key::Tab);
    ASSERT_EQ(Focus(), "b1");
    Press(Key::Enter);
    Press(Key::Space);
    EXPECT_EQ(clicks["b1"], 2);

    Input& in = scene.GetInput();
    in.NewFrame();
    // (10, 10) is clear of all the buttons, so this press hides the focus without clicking
    // anything.
    in.SetPointer(true, {10, 10});
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(Focus(), "none");
    in.NewFrame();
    in.SetPointer(false, {10, 10});
    scene.RunFrame(1.0 / 60);
    // The key that brings the focus back doesn't move it as well, or this would end on c1.
    Press(Key::Right);
    EXPECT_EQ(Focus(), "b1") << "it comes back where it was";
}

TEST_F(FocusFixture, CoveredSwitchedOffAndDisabledWidgetsAreNeverFocused) {
    // The top row keeps only b1: a1 is still shown but can't be used, and c1 is switched off.
    scene.Find("a1")->GetComponent<Button>()->interactable = false;
    scene.Find("c1")->SetActive(false);
    // A panel over the bottom row: its own button can be reached, those under it cannot.
    SceneObject& panel = scene.CreateObject("panel", &canvas);
    // Centred at y 460 and 200 high, the panel spans y 360 to 560. That covers the bottom row (420
    // to 500) and leaves the top row (220 to 300) free.
    panel.AddComponent<RectLayout>(RectSpec::At({0, 0}, {640, 460}, {1280, 200}));
    panel.AddComponent<Image>();
    MakeButton("ok", panel, RectSpec::At({0.5f, 0.5f}, {0, 0}, {160, 60}));

    std::vector<std::string> reached;
    for (const auto& c : scene.Ui().Focusable(scene.GetScreen()))
        reached.push_back(c.widget->Object().name);
    EXPECT_EQ(reached, (std::vector<std::string>{"b1", "ok"}));
    // The first Down only brings the focus out; the second moves it down past the covered b2 to
    // the panel's button.
    Press(Key::Down);
    Press(Key::Down);
    EXPECT_EQ(Focus(), "ok");
    Press(Key::Left);
    EXPECT_EQ(Focus(), "ok") << "a2 is under the panel";
}

TEST_F(FocusFixture, TheBackKeyPressesTheTopmostBackThatCanBePressed) {
    Button& b2 = *scene.Find("b2")->GetComponent<Button>();
    b2.pressedByBack = true;
    Press(Key::Back);
    EXPECT_EQ(clicks["b2"], 1) << "without any focus shown";

    SceneObject& dialog = scene.CreateObject("dialog", &canvas);
    dialog.AddComponent<RectLayout>(RectSpec::Fill());
    dialog.AddComponent<Image>();
    // The dialog fills the canvas and is created after the grid, so it lies over b2, which keeps
    // its pressedByBack flag for the rest of the test.
    Button& cancel = MakeButton("cancel", dialog, RectSpec::At({0.5f, 0.5f}, {0, 0}, {160, 60}));
    cancel.pressedByBack = true;
    Press(Key::Back);
    EXPECT_EQ(clicks["cancel"], 1);
    EXPECT_EQ(clicks["b2"], 1) << "covered by the dialog";

    // A back press that a BACK took is gone for the code that runs after the widget layer.
    Input& in = scene.GetInput();
    // The widget layer is called directly instead of through RunFrame, so the input can be read
    // right after it had its turn.
    in.NewFrame();
    in.SetKey(Key::Back, true);
    scene.Ui().ProcessPointer(in, scene.GetScreen());
    EXPECT_FALSE(in.KeyPressed(Key::Back));
    // Now b2 is the only button left with the flag, and the dialog still covers it.
    cancel.pressedByBack = false;
    in.NewFrame();
    // The key is still down from the step above; it must go up first for the next line to count as
    // a new press.
    in.SetKey(Key::Back, false);
    in.SetKey(Key::Back, true);
    scene.Ui().ProcessPointer(in, scene.GetScreen());
    EXPECT_TRUE(in.KeyPressed(Key::Back)) << "no BACK can be pressed: the press goes on";
}

TEST_F(FocusFixture, WithArrowNavigationOffTheArrowsStayTheScreensAndTabStillMoves) {
    scene.Ui().SetArrowNavigation(false);
    Input& in = scene.GetInput();
    in.NewFrame();
    in.SetKey(Key::Left, true);
    scene.Ui().ProcessPointer(in, scene.GetScreen());
    // The press is still there to read, so the widget layer did not take it, and the focus stays
    // hidden.
    EXPECT_TRUE(in.KeyPressed(Key::Left));
    EXPECT_EQ(Focus(), "none");
    in.SetKey(Key::Left, false);
    Press(Key::Tab);
    EXPECT_EQ(Focus(), "b1");
}

TEST_F(FocusFixture, APointerHeldByTheSteeringKeysPressesNoWidget) {
    const Vec2 onA1{340, 260};
    Input& in = scene.GetInput();
    // One frame down and one frame up over a1, which is a whole click. The two loops differ only
    // in the third argument of SetPointer, so that flag alone decides whether a1 is pressed.
    for (bool held : {true, false}) {
        in.NewFrame();
        in.SetPointer(held, onA1, true);
        scene.RunFrame(1.0 / 60);
    }
    EXPECT_EQ(clicks["a1"], 0);
    for (bool held : {true, false}) {
        in.NewFrame();
        in.SetPointer(held, onA1);
        scene.RunFrame(1.0 / 60);
    }
    EXPECT_EQ(clicks["a1"], 1) << "a finger or the mouse does";
}

TEST(KeyboardFocus, AScrollViewBringsTheFocusedEntryIntoSight) {
    Scene scene;
    scene.GetScreen() = {1280, 720};
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    // A 300-unit view over a list of ten 100-unit rows.
    SceneObject& view = scene.CreateObject("view", &canvas);
    view.AddComponent<RectLayout>(RectSpec::At({0, 0}, {640, 300}, {600, 300}));
    view.AddComponent<Image>();
    view.AddComponent<RectMask>();
    auto& scroll = view.AddComponent<ScrollRect>();
    SceneObject& content = scene.CreateObject("content", &view);
    auto& layout =
        content.AddComponent<RectLayout>(RectSpec{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 1000}});
    scroll.content = Handle<RectLayout>(layout);
    for (int i = 0; i < 10; ++i) {
        SceneObject& row = scene.CreateObject("row" + std::to_string(i), &content);
        row.AddComponent<RectLayout>(RectSpec::At({0.5f, 0}, {0, 50.0f + 100 * i}, {500, 80}));
        row.AddComponent<Image>();
        row.AddComponent<Button>();
    }
    scene.RunFrame(1.0 / 60);
    // At the start only rows 0 to 2 fit the 300-unit view: row 2 ends at 290 and row 3 begins at
    // 310. The other seven must be listed too, or the arrows could never reach them.
    EXPECT_EQ(scene.Ui().Focusable(scene.GetScreen()).size(), 10u)
        << "entries scrolled out of sight are still in the list";

    Input& in = scene.GetInput();
    auto press = [&](Key k) {
        in.NewFrame();
        in.SetKey(k, true);
        scene.RunFrame(1.0 / 60);
        in.NewFrame();
        in.SetKey(k, false);
        scene.RunFrame(1.0 / 60);
    };
    // Nine Downs reach row9 from whichever row Tab starts on, because further presses at the end
    // of the list stay put.
    press(Key::Tab);
    for (int i = 0; i < 9; ++i)
        press(Key::Down);
    ASSERT_NE(scene.Ui().KeyFocus(), nullptr);
    EXPECT_EQ(scene.Ui().KeyFocus()->Object().name, "row9");
    // Row 9 spans 910 to 990 of the 1000 units, so scrolling just far enough to show it would stop
    // 10 units short. The view has to go all the way to its end.
    EXPECT_FLOAT_EQ(scroll.Offset(), scroll.MaxOffset()) << "the last row in sight";
    Rect viewRect, rowRect;
    ASSERT_TRUE(scene.Ui().ScreenRectOf(view, scene.GetScreen(), viewRect));
    ASSERT_TRUE(scene.Ui().ScreenRectOf(*scene.Find("row9"), scene.GetScreen(), rowRect));
    // The row's lower edge may not pass the view's lower edge; the 0.01 only absorbs float
    // rounding.
    EXPECT_LE(rowRect.y + rowRect.height, viewRect.y + viewRect.height + 0.01f);
    // One Up and eight more make the nine moves from row9 to row0. Row 0 begins at 10, so here too
    // the offset must run right to the end, at 0.
    press(Key::Up);
    for (int i = 0; i < 8; ++i)
        press(Key::Up);
    EXPECT_EQ(scene.Ui().KeyFocus()->Object().name, "row0");
    EXPECT_FLOAT_EQ(scroll.Offset(), 0);
}

}  // namespace
}  // namespace korvex
