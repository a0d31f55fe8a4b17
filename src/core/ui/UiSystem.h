#pragma once

#include <vector>

#include "core/math/Color.h"
#include "core/scene/Handle.h"
#include "core/ui/RectLayout.h"
#include "core/ui/Widgets.h"

namespace korvex {

class Input;
struct Screen;
class SceneObject;
class ScrollRect;

// One widget to draw, in drawing order (later items on top). Rectangles are screen pixels.
struct UiDrawItem {
    Graphic* graphic;
    Rect rect;
    float rotation;  // degrees about the screen normal; positive turns counter-clockwise
    Color tint;      // selectable state tint, multiplied over the graphic's colour
    const Canvas* canvas;
    bool clipped = false;  // under a RectMask: only the part inside `clip` is drawn and pressed
    Rect clip;             // pixels
    // The objects' own scales multiplied down from the canvas (vertical): texts grow with it.
    float scale = 1;
};

// Lays out canvases and routes the primary pointer to the topmost widget that catches touches.
class UiSystem {
public:
    void Register(Canvas& c);
    void Unregister(Canvas& c);

    // Scale from canvas units to pixels for a screen.
    static float CanvasScale(const Screen& screen);
    // Every visible graphic of every active canvas, bottom first; graphics wholly masked off are
    // left out.
    std::vector<UiDrawItem> DrawList(const Screen& screen) const;
    // The widget's rectangle in pixels, or an empty rect when it is not under an active canvas.
    bool ScreenRectOf(const SceneObject& object, const Screen& screen, Rect& out) const;
    // The topmost graphic that catches touches at a pixel position, or nullptr.
    Graphic* HitTest(Vec2 pixel, const Screen& screen) const;

    // Called once per frame after input is sampled: presses, clicks, slider drags, scroll drags,
    // the mouse wheel and typing. The keys a focused text field uses are consumed from `input`.
    void ProcessPointer(Input& input, const Screen& screen);
    InputField* FocusedField() const { return focused_.Get(); }

private:
    Selectable* SelectableFor(Graphic* hit) const;
    ScrollRect* ScrollRectFor(Graphic* hit) const;
    void ProcessScrolling(const Input& input, const Screen& screen);
    std::vector<Handle<Canvas>> canvases_;
    Handle<Selectable> pressed_;
    Handle<InputField> focused_;
    // The scroll view a press began in, and whether the press has turned into a drag of it.
    Handle<ScrollRect> dragged_;
    float dragStartOffset_ = 0;
    bool dragging_ = false;
};

}  // namespace korvex
