// A scroll view of buttons under a mask: what is drawn and pressed, dragging, the wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scene/Scene.h"
#include "core/ui/RectLayout.h"
#include "core/ui/RectMask.h"
#include "core/ui/ScrollRect.h"
#include "core/ui/UiSystem.h"
#include "core/ui/Widgets.h"

namespace korvex {
namespace {

// A 600 x 400 view at (340, 160) over ten 120-high buttons: 1200 of content, 800 to scroll.
struct ScrollFixture : testing::Test {
    // Pointer positions below are written as kTop plus a distance down the view, so kTop + 400 is
    // its lower edge.
    static constexpr float kTop = 160;
    Scene scene;
    SceneObject& canvas = scene.CreateObject("Canvas");
    SceneObject& view = scene.CreateObject("view", &canvas);
    ScrollRect* scroll = nullptr;
    std::vector<int> clicks = std::vector<int>(10, 0);

    ScrollFixture() {
        canvas.AddComponent<Canvas>();
        scene.GetScreen() = {1280, 720};
        view.AddComponent<RectLayout>(RectSpec::At({0, 0}, {340, kTop}, {600, 400}, {0, 0}));
        view.AddComponent<Image>().color = {0, 0, 0, 0};
        view.AddComponent<RectMask>();
        scroll = &view.AddComponent<ScrollRect>();
        SceneObject& content = scene.CreateObject("content", &view);
        // The anchors run from 0 to 1 across, so the content takes the view's full width, while
        // its height is fixed at 1200.
        auto& layout = content.AddComponent<RectLayout>(
            RectSpec{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 1200}});
        scroll->content = Handle<RectLayout>(layout);
        for (int i = 0; i < 10; ++i) {
            SceneObject& b = scene.CreateObject("row" + std::to_string(i), &content);
            // Row i covers 120 * i to 120 * i + 110 in the content, leaving a gap of 10 before the
            // next row.
            b.AddComponent<RectLayout>(
                RectSpec{{0, 0}, {1, 0}, {0.5f, 0}, {0, 120.0f * static_cast<float>(i)}, {0, 110}});
            b.AddComponent<Image>();
            b.AddComponent<Button>().AddListener(
                [this, i] { ++clicks[static_cast<std::size_t>(i)]; }).Detach();
        }
    }
    // Plays one whole frame of input. NewFrame has to come before the new pointer and wheel
    // values, and RunFrame after them, so that the interface sees them in this frame.
    void Pointer(bool held, Vec2 at, float wheel = 0) {
        scene.GetInput().NewFrame();
        scene.GetInput().SetPointer(held, at);
        scene.GetInput().AddScrollWheel(wheel);
        scene.RunFrame(1.0 / 60);
    }
    // A click takes two frames, one with the pointer held and one with it released at the same
    // place.
    void Tap(Vec2 at) {
        Pointer(true, at);
        Pointer(false, at);
    }
    int Total() const {
        int n = 0;
        for (int c : clicks)
            n += c;
        return n;
    }
    bool Drawn(const std::string& name) const {
        for (const UiDrawItem& item : scene.Ui().DrawList(scene.GetScreen())) {
            if (item.graphic->Object().name == name) return true;
        }
        return false;
    }
};

TEST_F(ScrollFixture, TheMaskCutsDrawingAndPressesAtTheViewsEdges) {
    // Row 3 covers 360 to 470 of a view 400 high, so its lower part is cut; row 4 starts at 480.
    // No frame has run yet, so the draw list must be right without one.
    EXPECT_TRUE(Drawn("row3")) << "partly inside";
    EXPECT_FALSE(Drawn("row4")) << "wholly below the view";
    for (const UiDrawItem& item : scene.Ui().DrawList(scene.GetScreen())) {
        if (item.graphic->Object().name != "row3") continue;
        EXPECT_TRUE(item.clipped);
        EXPECT_FLOAT_EQ(item.clip.y + item.clip.height, kTop + 400);
    }
    Tap({640, kTop + 450});  // row 3's part below the view
    EXPECT_EQ(Total(), 0);
    Tap({640, kTop + 370});
    EXPECT_EQ(clicks[3], 1);
}

TEST_F(ScrollFixture, ADragScrollsAndDoesNotClickWhereItBegan) {
    Pointer(true, {640, kTop + 300});
    Pointer(true, {640, kTop + 295});  // a small wobble stays a press
    EXPECT_FLOAT_EQ(scroll->Offset(), 0);
    Pointer(true, {640, kTop + 200});
    // The offset counts from where the press began, 300 - 200 = 100, so the distance spent telling
    // a drag from a press is not lost.
    EXPECT_FLOAT_EQ(scroll->Offset(), 100);
    Pointer(true, {640, kTop + 150});
    EXPECT_FLOAT_EQ(scroll->Offset(), 150);
    Pointer(false, {640, kTop + 150});
    EXPECT_EQ(Total(), 0) << "the press turned into a drag";
    // Ten below the view's top with 150 scrolled is 160 in the content, inside row 1, which covers
    // 120 to 230.
    Tap({640, kTop + 10});
    EXPECT_EQ(clicks[1], 1) << "row 1 now sits at the top (150 scrolled, rows 120 apart)";

    Pointer(true, {640, kTop + 300});
    // This drag asks for 2300 more, far past the 1200 - 400 = 800 that can be scrolled.
    Pointer(true, {640, kTop - 2000});
    Pointer(false, {640, kTop - 2000});
    EXPECT_FLOAT_EQ(scroll->Offset(), 800) << "stops at the end of the content";
}

TEST_F(ScrollFixture, AMovableSliderKeepsItsDrag) {
    // The slider lies over row 0 and is created after it, so it takes the press and the button
    // beneath must not count a click.
    SceneObject& row = scene.CreateObject("slider", &scroll->content->Object());
    row.AddComponent<RectLayout>(RectSpec{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 110}});
    row.AddComponent<Image>();
    auto& slider = row.AddComponent<Slider>();
    Pointer(true, {340 + 150, kTop + 50});
    // The pointer also moves down 40, which must not scroll the view. Across, 450 of 600 gives the
    // value 0.75.
    Pointer(true, {340 + 450, kTop + 90});
    Pointer(false, {340 + 450, kTop + 90});
    EXPECT_FLOAT_EQ(scroll->Offset(), 0);
    EXPECT_FLOAT_EQ(slider.Value(), 0.75f);
    EXPECT_EQ(Total(), 0);
}

TEST_F(ScrollFixture, TheWheelTurnsTheViewUnderThePointer) {
    Pointer(false, {640, kTop + 100}, -3);
    EXPECT_FLOAT_EQ(scroll->Offset(), 240) << "three notches toward the user, 80 each";
    Pointer(false, {100, 100}, -3);
    EXPECT_FLOAT_EQ(scroll->Offset(), 240) << "not over the view";
    Pointer(false, {640, kTop + 100}, 1);
    EXPECT_FLOAT_EQ(scroll->Offset(), 160);
    // Fifty notches would take the offset from 160 far below zero, so it stops at 0. SetOffset is
    // held to the range in the same way, at the other end.
    Pointer(false, {640, kTop + 100}, 50);
    EXPECT_FLOAT_EQ(scroll->Offset(), 0);
    scroll->SetOffset(5000);
    EXPECT_FLOAT_EQ(scroll->Offset(), 800);
}

}  // namespace
}  // namespace korvex
