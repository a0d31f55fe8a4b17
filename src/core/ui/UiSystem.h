#pragma once

#include <vector>

#include "core/math/Color.h"
#include "core/scene/Handle.h"
#include "core/ui/Navigation.h"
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
    // the mouse wheel and typing, then the keyboard focus. The keys a focused text field uses,
    // and those that move or press the keyboard focus, are consumed from `input`.
    void ProcessPointer(Input& input, const Screen& screen);
    InputField* FocusedField() const { return focused_.Get(); }

    // The keyboard and gamepad focus. Tab (Shift+Tab back) and, while arrow navigation is on,
    // the arrow keys move it among the widgets that can be pressed where they stand (a widget of
    // a scroll view also where the view has scrolled it out of sight, which then scrolls it into
    // view); Enter and Space press it, the back key presses the topmost BACK
    // (Button::pressedByBack). A move with nothing focused starts at the topmost widget marked
    // Selectable::focusFirst, else nearest the last focus or the screen's centre. A pointer press
    // hides it. A button that fills the screen (a tap anywhere to go on) is never focused.
    std::vector<Navigation::Candidate> Focusable(const Screen& screen) const;
    // The widget with the keyboard focus while the focus shows, else nullptr.
    Selectable* KeyFocus() const;
    void SetKeyFocus(Selectable* widget, const Screen& screen);
    void HideKeyFocus() { focusShown_ = false; }
    // Off: the arrow keys are the screen's own (the garage browses with them, a match steers);
    // Tab still moves the focus.
    void SetArrowNavigation(bool on) { arrowNavigation_ = on; }
    bool ArrowNavigation() const { return arrowNavigation_; }
    // Nothing covers the widget: a press at its centre reaches it.
    bool CanPress(const Selectable& widget, const Screen& screen) const;

private:
    // The draw list, with the graphics wholly masked off too when asked.
    std::vector<UiDrawItem> Items(const Screen& screen, bool includeMaskedOff) const;
    void ProcessKeys(Input& input, const Screen& screen);
    // Scrolls the scroll view that holds the widget until the widget shows whole.
    void Reveal(Selectable& widget, const Screen& screen);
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
    Handle<Selectable> keyFocus_;
    bool focusShown_ = false;
    bool arrowNavigation_ = true;
    bool hasLastFocus_ = false;
    Vec2 lastFocus_;  // the centre of the last focused widget, pixels
};

}  // namespace korvex
