/*
 * Drives the UI of a scene the way a player would and checks layout, drawing, clicks, typing,
 * sliding and the lifetime of listeners. The fixture supplies a canvas on a 1280 by 720 screen;
 * its tests hang widgets under that canvas, feed pointer, key or text input for one frame at a
 * time, and read the result from the widgets, from counters or from the draw list. The listener
 * tests need neither canvas nor pointer: they call the widgets directly and count the callbacks
 * while tokens are kept, moved, removed or dropped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/scene/Scene.h"
#include "core/ui/RectLayout.h"
#include "core/ui/UiSystem.h"
#include "core/ui/Widgets.h"

namespace korvex {
namespace {

struct UiFixture : testing::Test {
    Scene scene;
    // Initialized from scene, so it has to stay declared after it.
    SceneObject& canvas = scene.CreateObject("Canvas");
    int clicksA = 0;
    int clicksB = 0;

    UiFixture() {
        canvas.AddComponent<Canvas>();
        scene.GetScreen() = {1280, 720};
    }
    // Builds a button whose clicks go to the given counter. Detach is needed because the token
    // returned by AddListener is a temporary: without it the listener would be gone at the end of
    // the statement and the counter would stay at 0.
    Button& MakeButton(const std::string& name, RectSpec spec, int& counter) {
        SceneObject& o = scene.CreateObject(name, &canvas);
        o.AddComponent<RectLayout>(spec);
        o.AddComponent<Image>();
        auto& b = o.AddComponent<Button>();
        b.AddListener([&counter] { ++counter; }).Detach();
        return b;
    }
    // One frame of pointer input. NewFrame comes first to start a fresh input frame, and the new
    // state must be set before RunFrame, in which the widgets react to it.
    void Pointer(bool held, Vec2 at) {
        scene.GetInput().NewFrame();
        scene.GetInput().SetPointer(held, at);
        scene.RunFrame(1.0 / 60);
    }
    // Press and release need a frame each, since a click is made of the change between them.
    void Tap(Vec2 at) {
        Pointer(true, at);
        Pointer(false, at);
    }
};

TEST_F(UiFixture, LayoutResolvesAnchorsPivotsAndScreenScale) {
    SceneObject& o = scene.CreateObject("box", &canvas);
    // The anchor and the pivot are both the far corner, so the box ends 10 short of it: x = 1280 -
    // 10 - 200 = 1070 and y = 720 - 10 - 100 = 610.
    o.AddComponent<RectLayout>(RectSpec::At({1, 1}, {-10, -10}, {200, 100}, {1, 1}));
    Rect r;
    ASSERT_TRUE(scene.Ui().ScreenRectOf(o, scene.GetScreen(), r));
    EXPECT_FLOAT_EQ(r.x, 1070);
    EXPECT_FLOAT_EQ(r.y, 610);
    EXPECT_FLOAT_EQ(r.width, 200);
    // Twice the reference size: everything doubles, anchored to the same corner.
    scene.GetScreen() = {2560, 1440};
    ASSERT_TRUE(scene.Ui().ScreenRectOf(o, scene.GetScreen(), r));
    EXPECT_FLOAT_EQ(r.x, 2140);
    EXPECT_FLOAT_EQ(r.width, 400);
    // A wider window keeps the height scale and widens the canvas.
    scene.GetScreen() = {1920, 720};
    // At height 720 the scale is 1 again and the canvas is 1920 wide: 1920 - 10 - 200 = 1710.
    ASSERT_TRUE(scene.Ui().ScreenRectOf(o, scene.GetScreen(), r));
    EXPECT_FLOAT_EQ(r.x, 1710);
    o.Xform().SetLocalScale({0.5f, 0.5f, 1});
    ASSERT_TRUE(scene.Ui().ScreenRectOf(o, scene.GetScreen(), r));
    EXPECT_FLOAT_EQ(r.width, 100);
    EXPECT_FLOAT_EQ(r.x + r.width, 1910) << "scaled about its pivot";
}

// A text grows with its own scale and its parents' (the renderer sizes its letters by it).
TEST_F(UiFixture, DrawItemsCarryTheScaleOfTheirObjects) {
    SceneObject& parent = scene.CreateObject("parent", &canvas);
    parent.AddComponent<RectLayout>(RectSpec::At({0.5f, 0.5f}, {}, {400, 100}));
    SceneObject& label = scene.CreateObject("label", &parent);
    label.AddComponent<Text>("hi");
    // The scales multiply to 1.5 * 2 = 3. The label has no layout of its own and takes its
    // parent's height of 100, so on the doubled screen it is drawn 100 * 3 * 2 = 600 high.
    parent.Xform().SetLocalScale({1.5f, 1.5f, 1});
    label.Xform().SetLocalScale({2, 2, 1});
    scene.GetScreen() = {2560, 1440};
    const auto items = scene.Ui().DrawList(scene.GetScreen());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].scale, 3) << "the canvas's own scale is not counted";
    EXPECT_FLOAT_EQ(items[0].rect.height, 100 * 3 * 2);
}

TEST_F(UiFixture, ClickNeedsPressAndReleaseOverTheSameButton) {
    // Centred on x 320 and x 960 and 200 wide, the buttons leave the middle of the screen, x 640,
    // empty.
    MakeButton("a", RectSpec::At({0.25f, 0.5f}, {}, {200, 100}), clicksA);
    MakeButton("b", RectSpec::At({0.75f, 0.5f}, {}, {200, 100}), clicksB);
    Tap({320, 360});
    EXPECT_EQ(clicksA, 1);
    Pointer(true, {320, 360});
    EXPECT_EQ(clicksA, 1) << "nothing happens on the press itself";
    Pointer(false, {960, 360});
    EXPECT_EQ(clicksA, 1) << "released over another button";
    EXPECT_EQ(clicksB, 0);
    Tap({640, 360});
    EXPECT_EQ(clicksA + clicksB, 1) << "empty space";
}

TEST_F(UiFixture, TopmostWidgetTakesThePressAndBlockersStopIt) {
    Button& a = MakeButton("a", RectSpec::At({0.5f, 0.5f}, {}, {200, 100}), clicksA);
    Button& b = MakeButton("b", RectSpec::At({0.5f, 0.5f}, {}, {200, 100}), clicksB);
    Tap({640, 360});
    EXPECT_EQ(clicksB, 1) << "later sibling draws on top";
    EXPECT_EQ(clicksA, 0);

    b.interactable = false;
    Tap({640, 360});
    EXPECT_EQ(clicksA + clicksB, 1) << "a non-interactable button still takes the press";

    b.Object().SetActive(false);
    SceneObject& blocker = scene.CreateObject("blocker", &canvas);
    blocker.AddComponent<RectLayout>(RectSpec::Fill());
    auto& shade = blocker.AddComponent<Image>();
    Tap({640, 360});
    EXPECT_EQ(clicksA, 0) << "a blocker image stops everything under it";
    shade.raycastTarget = false;
    Tap({640, 360});
    EXPECT_EQ(clicksA, 1) << "an image that does not catch touches lets it through";
    (void)a;
}

TEST_F(UiFixture, InputFieldTakesFocusTypingAndEndsEdit) {
    SceneObject& o = scene.CreateObject("name", &canvas);
    o.AddComponent<RectLayout>(RectSpec::At({0.5f, 0.5f}, {}, {300, 60}));
    o.AddComponent<Image>();
    auto& field = o.AddComponent<InputField>();
    field.characterLimit = 5;
    std::string ended;
    // The token must be held until the edit ends, as dropping it would remove the listener and
    // leave ended empty.
    ListenerToken listening = field.AddEndEditListener([&](const std::string& t) { ended = t; });
    Tap({640, 360});
    ASSERT_TRUE(field.IsFocused());
    scene.GetInput().NewFrame();
    // The two escapes are the UTF-8 bytes of one letter, so the five characters kept take six
    // bytes. Backspace then has to remove a whole character too. The "!" also ends the second
    // escape, which a hex digit in its place would extend.
    scene.GetInput().AddTypedText("Zo\xc3\xab!xyz");
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(field.GetText(), "Zo\xc3\xab!x") << "the limit counts characters, not bytes";
    scene.GetInput().NewFrame();
    scene.GetInput().SetKey(Key::Backspace, true);
    scene.RunFrame(1.0 / 60);
    scene.GetInput().SetKey(Key::Backspace, false);
    EXPECT_EQ(field.GetText(), "Zo\xc3\xab!");
    Tap({10, 10});
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended, "Zo\xc3\xab!");
}

// A screen's behaviour that counts the back key and Enter, as a screen's back key handler does.
struct KeyCounter : Behaviour {
    int backs = 0;
    int enters = 0;
    int backspaces = 0;
    // Reads the keys as a screen would, in its own Tick. The counts stay at zero under a focused
    // field only if the field has taken the key before this runs.
    void Tick() override {
        const Input& input = GetScene().GetInput();
        backs += input.KeyPressed(Key::Back);
        enters += input.KeyPressed(Key::Enter);
        backspaces += input.KeyPressed(Key::Backspace);
    }
};

// The keys a focused field uses end there for that frame; without a focused field they reach
// the screen.
TEST_F(UiFixture, AFocusedFieldConsumesTheKeysItUses) {
    SceneObject& o = scene.CreateObject("name", &canvas);
    o.AddComponent<RectLayout>(RectSpec::At({0.5f, 0.5f}, {}, {300, 60}));
    o.AddComponent<Image>();
    auto& field = o.AddComponent<InputField>();
    auto& keys = scene.CreateObject("screen").AddComponent<KeyCounter>();
    // Holds the key for one frame and releases it in the next, so that each call is one fresh
    // press.
    const auto press = [&](Key k) {
        scene.GetInput().NewFrame();
        scene.GetInput().SetKey(k, true);
        scene.RunFrame(1.0 / 60);
        scene.GetInput().NewFrame();
        scene.GetInput().SetKey(k, false);
        scene.RunFrame(1.0 / 60);
    };
    for (Key ends : {Key::Back, Key::Enter}) {
        Tap({640, 360});
        ASSERT_TRUE(field.IsFocused());
        scene.GetInput().NewFrame();
        scene.GetInput().AddTypedText("Ann");
        scene.RunFrame(1.0 / 60);
        press(Key::Backspace);
        press(ends);
        EXPECT_FALSE(field.IsFocused());
        EXPECT_EQ(field.GetText(), "An");
        // Ending the edit keeps the text, so without this the second round would type onto "An"
        // and fail its comparison.
        field.SetText("");
    }
    EXPECT_EQ(keys.backs + keys.enters + keys.backspaces, 0) << "the field took them all";
    press(Key::Back);
    press(Key::Enter);
    press(Key::Backspace);
    EXPECT_EQ(keys.backs, 1);
    EXPECT_EQ(keys.enters, 1);
    EXPECT_EQ(keys.backspaces, 1);
}

TEST_F(UiFixture, SliderFollowsThePointer) {
    SceneObject& o = scene.CreateObject("volume", &canvas);
    o.AddComponent<RectLayout>(RectSpec::At({0.5f, 0.5f}, {}, {400, 40}));
    o.AddComponent<Image>();
    auto& slider = o.AddComponent<Slider>();
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    float seen = -1;
    ListenerToken listening = slider.AddListener([&](float v) { seen = v; });
    // The slider is 400 wide around x 640, so it starts at 440. This point is a quarter of the way
    // along: 0.25 * 10 = 2.5.
    Pointer(true, {440 + 100, 360});
    EXPECT_EQ(slider.Value(), 3) << "100 of 400 pixels rounds 2.5 to a whole number";
    // Far outside the slider but still held: the drag goes on and the value stops at the maximum.
    Pointer(true, {2000, 360});
    EXPECT_EQ(slider.Value(), 10);
    EXPECT_EQ(seen, 10);
    Pointer(false, {2000, 360});
}

// The three kinds of widget listener, each reached the way the widget calls it.
struct ListenerKind {
    const char* name;
    // Registers a listener that adds one to the counter, and hands its token to the caller.
    std::function<ListenerToken(SceneObject&, int&)> add;
    std::function<void(SceneObject&)> fire;
};

std::vector<ListenerKind> ListenerKinds() {
    return {
        {"button click",
         [](SceneObject& o, int& n) {
             return o.GetComponent<Button>()->AddListener([&n] { ++n; });
         },
         [](SceneObject& o) { o.GetComponent<Button>()->Click(); }},
        {"slider value",
         [](SceneObject& o, int& n) {
             return o.GetComponent<Slider>()->AddListener([&n](float) { ++n; });
         },
         [](SceneObject& o) {
             // Switches between 0 and 1, so that each firing is a real change of value, also when
             // fired twice in a row.
             auto* s = o.GetComponent<Slider>();
             s->SetValue(s->Value() > 0.5f ? 0 : 1);
         }},
        {"input field change",
         [](SceneObject& o, int& n) {
             return o.GetComponent<InputField>()->AddValueChangedListener(
                 [&n](const std::string&) { ++n; });
         },
         [](SceneObject& o) { o.GetComponent<InputField>()->TypeText("x"); }},
        {"input field end of edit",
         [](SceneObject& o, int& n) {
             return o.GetComponent<InputField>()->AddEndEditListener(
                 [&n](const std::string&) { ++n; });
         },
         [](SceneObject& o) {
             auto* f = o.GetComponent<InputField>();
             // Focus opens an edit so that EndEdit has one to end, on the second firing as well.
             f->Focus();
             f->EndEdit();
         }},
    };
}

// Carries all three widgets at once, so each kind can find its own by type on the same object.
SceneObject& WidgetsObject(Scene& scene) {
    SceneObject& o = scene.CreateObject("widgets");
    o.AddComponent<Button>();
    o.AddComponent<Slider>();
    o.AddComponent<InputField>();
    return o;
}

// A listener is called while its token lives and never after; moving the token moves the
// registration, and Detach leaves it for the widget's life.
TEST(ListenerTokens, EveryWidgetListenerLastsAsLongAsItsToken) {
    for (const ListenerKind& kind : ListenerKinds()) {
        SCOPED_TRACE(kind.name);
        Scene scene;
        SceneObject& o = WidgetsObject(scene);
        int kept = 0, dropped = 0, moved = 0, detached = 0;
        ListenerToken keep = kind.add(o, kept);
        { ListenerToken gone = kind.add(o, dropped); }
        ListenerToken from = kind.add(o, moved);
        // The registration passes to the new token: the listener must still be called once, and
        // the old token must no longer count as active.
        ListenerToken to = std::move(from);
        EXPECT_FALSE(from.Active());
        kind.add(o, detached).Detach();
        kind.fire(o);
        EXPECT_EQ(kept, 1);
        EXPECT_EQ(dropped, 0);
        EXPECT_EQ(moved, 1);
        EXPECT_EQ(detached, 1);

        keep.Remove();
        to = ListenerToken();  // assigning over a token removes its listener
        // Only the detached listener is left, so its count alone goes up to 2.
        kind.fire(o);
        EXPECT_EQ(kept, 1);
        EXPECT_EQ(moved, 1);
        EXPECT_EQ(detached, 2);
        EXPECT_FALSE(keep.Active());
    }
}

// One button, many owners coming and going: each owner's token takes its own listener away.
TEST(ListenerTokens, OwnersThatComeAndGoLeaveNoListenersBehind) {
    Scene scene;
    auto& button = scene.CreateObject("toggle").AddComponent<Button>();
    int calls = 0;
    for (int owner = 0; owner < 5; ++owner) {
        // The token dies at the end of each pass and takes its listener along. If listeners piled
        // up, the five clicks would make 1 + 2 + 3 + 4 + 5 = 15 calls instead of 5.
        ListenerToken token = button.AddListener([&calls] { ++calls; });
        EXPECT_EQ(button.ListenerCount(), 1u);
        button.Click();
    }
    EXPECT_EQ(button.ListenerCount(), 0u);
    EXPECT_EQ(calls, 5);
}

TEST(ListenerTokens, ListenersThatRemoveOthersOrOutliveTheWidgetAreSafe) {
    auto scene = std::make_unique<Scene>();
    SceneObject& o = scene->CreateObject("button");
    auto& button = o.AddComponent<Button>();
    int first = 0, second = 0, late = 0;
    ListenerToken secondToken;
    ListenerToken lateToken;
    // Registered first, so it runs before the second listener and can remove it in time. It
    // captures the other two tokens by reference, which is why they are declared above it.
    ListenerToken firstToken = button.AddListener([&] {
        ++first;
        secondToken.Remove();  // removed during the click: not called any more
        // Added during the click: waits for the next one.
        if (!lateToken.Active()) lateToken = button.AddListener([&late] { ++late; });
    });
    secondToken = button.AddListener([&second] { ++second; });
    button.Click();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(late, 0);
    // The late listener is now in place and runs once; its token is active, so the first listener
    // does not add another.
    button.Click();
    EXPECT_EQ(late, 1);

    // A token outliving its widget does nothing when it goes.
    scene->Destroy(&o);
    // The frame carries out the destruction. The tokens were declared after the scene pointer but
    // the scene is reset by hand below, so they outlive it and the last Remove acts on a token
    // whose widget is gone.
    scene->RunFrame(1.0 / 60);
    EXPECT_FALSE(firstToken.Active());
    scene.reset();
    firstToken.Remove();
}

// What the renderer is told about a widget drawn on another one: the alpha it inherits and the
// scale it is shown at.
TEST_F(UiFixture, DrawnWidgetsCarryTheirInheritedAlphaAndTheirScale) {
    SceneObject& button = scene.CreateObject("button", &canvas);
    button.AddComponent<RectLayout>(RectSpec::At({0.5f, 0.5f}, {}, {200, 80}));
    Image& face = button.AddComponent<Image>();
    face.color = Color{1, 0, 0, 0.5f};
    auto& b = button.AddComponent<Button>();
    b.interactable = false;  // its disabled tint halves its alpha once more
    b.disabledTint = Color{1, 1, 1, 0.5f};
    SceneObject& label = scene.CreateObject("label", &button);
    Text& text = label.AddComponent<Text>("GO");
    text.inheritAlpha = true;
    SceneObject& plain = scene.CreateObject("plain", &button);
    plain.AddComponent<Text>("!");
    SceneObject& icon = scene.CreateObject("icon", &label);
    Image& iconImage = icon.AddComponent<Image>();
    iconImage.inheritAlpha = true;
    iconImage.color.a = 0.5f;
    button.Xform().SetLocalScale({2, 2, 2});
    label.Xform().SetLocalScale({1.5f, 1.5f, 1});

    // Finds the item by the address of its graphic. The draw list is built anew on each call, so
    // changes made between two checks, such as the new screen size, show up.
    auto itemOf = [&](const Graphic& g) {
        for (const UiDrawItem& item : scene.Ui().DrawList(scene.GetScreen())) {
            if (item.graphic == &g) return item;
        }
        ADD_FAILURE() << g.Object().name << " not drawn";
        return UiDrawItem{};
    };
    // The tint leaves out the graphic's own colour: the face shows only the button's 0.5 here,
    // though it is drawn at 0.5 * 0.5 = 0.25. That product is what the text inherits.
    EXPECT_FLOAT_EQ(itemOf(face).tint.a, 0.5f);
    EXPECT_FLOAT_EQ(itemOf(text).tint.a, 0.25f) << "the face's alpha as it is drawn";
    EXPECT_FLOAT_EQ(itemOf(*plain.GetComponent<Text>()).tint.a, 1);
    // The icon's own alpha of 0.5 is likewise left out of its tint, or this would be 0.125.
    EXPECT_FLOAT_EQ(itemOf(iconImage).tint.a, 0.25f) << "the label's, which it got from the face";
    EXPECT_FLOAT_EQ(itemOf(face).scale, 2);
    // The label's 1.5 times the button's 2.
    EXPECT_FLOAT_EQ(itemOf(text).scale, 3);
    // The screen's own scale is not the widget's.
    scene.GetScreen() = {2560, 1440};
    EXPECT_FLOAT_EQ(itemOf(text).scale, 3);
}

}  // namespace
}  // namespace korvex
