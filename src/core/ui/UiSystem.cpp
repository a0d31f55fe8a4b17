/*
 * Lays out the active canvases by walking their object trees, and turns pointer and key input into
 * presses, drags, edits and focus moves. One walk serves both drawing and input: it yields items
 * in painting order, and hit tests read them backwards so that the topmost wins. Between frames
 * the system keeps handles to the pressed widget, the dragged scroll view, the edited text field
 * and the key focus. Within a frame ProcessPointer records a press, lets scrolling take it over,
 * moves sliders, handles the release, and comes to the keys last, either for the edited field or
 * for navigation.
 */
#include "core/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/input/Input.h"
#include "core/scene/SceneObject.h"
#include "core/ui/RectMask.h"
#include "core/ui/ScrollRect.h"

namespace korvex {

namespace {

struct Affine {
    // p -> offset + p * scale
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
    Vec2 Apply(Vec2 p) const { return {offset.x + p.x * scale.x, offset.y + p.y * scale.y}; }
    // Maps two opposite corners. A negative scale swaps them, so the minimum and the absolute
    // difference keep the width and height from going negative.
    Rect Apply(const Rect& r) const {
        Vec2 a = Apply(Vec2{r.x, r.y});
        Vec2 b = Apply(Vec2{r.x + r.width, r.y + r.height});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    }
};

// Strict comparisons: rectangles that merely share an edge do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Rectangles that do not meet give a width or height of 0, never a negative one, which the
// clamping in Clamped depends on.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The part of the screen a widget may draw in: everything, or a mask's rectangle.
struct Clip {
    bool on = false;
    Rect rect;
};

// One depth-first walk with two uses: with `out` set it collects draw items, and with `find` set
// it stops at that object and writes its pixel rectangle to `found`.
struct Walker {
    const Screen& screen;
    float canvasScale;
    const Canvas* canvas;
    std::vector<UiDrawItem>* out;
    const SceneObject* find = nullptr;
    Rect* found = nullptr;
    bool hit = false;
    bool includeMaskedOff = false;

    // `rect` is in unscaled canvas units of the parent; `toPixels` maps them to the screen.
    // `parentAlpha` is the alpha of the graphic the parent object shows, for graphics that
    // inherit it.
    void Visit(const SceneObject& obj, const Rect& parentRect, const Affine& toPixels,
               const Clip& clip = {}, float parentAlpha = 1) {
        // An inactive object hides its whole subtree. Once `hit` is set, the siblings still
        // waiting in the callers' loops return here at once.
        if (!obj.ActiveSelf() || hit) return;
        const auto* layout = obj.GetComponent<RectLayout>();
        Rect rect =
            layout != nullptr && layout->IsEnabled() ? layout->Resolve(parentRect) : parentRect;
        Vec3 s = obj.Xform().LocalScale();
        Vec2 pivot = layout != nullptr ? Vec2{rect.x + rect.width * layout->pivot.x,
                                              rect.y + rect.height * layout->pivot.y}
                                       : rect.Centre();
        // Scale about the pivot, then the parent's mapping.
        Affine local{{pivot.x - pivot.x * s.x, pivot.y - pivot.y * s.y}, {s.x, s.y}};
        // Composes the two mappings so that the pivot stays put. With a parent scale of 2, a pivot
        // at 100 and an own scale of 0.5, the local offset is 50, the result is offset 100 and
        // scale 1, and the pivot lands on 200, just where the parent alone would put it.
        Affine mine{toPixels.Apply(local.offset),
                    {toPixels.scale.x * local.scale.x, toPixels.scale.y * local.scale.y}};
        Rect pixels = mine.Apply(rect);
        // Tested before any mask is considered, so the rectangle found is the full one, even for
        // an object scrolled out of sight.
        if (find == &obj) {
            *found = pixels;
            hit = true;
            return;
        }
        // An object without an enabled graphic passes its parent's alpha on unchanged.
        float shownAlpha = parentAlpha;
        bool firstGraphic = true;
        // Decides only whether this object's graphics are listed. The walk goes on regardless,
        // since the alpha is still needed and children may lie outside their parent's rectangle.
        const bool drawn =
            out != nullptr && (!clip.on || includeMaskedOff || Overlaps(pixels, clip.rect));
        const auto* sel = obj.GetComponent<Selectable>();
        for (const auto& c : obj.Components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g == nullptr || !g->IsEnabled()) continue;
            // A selectable tints the graphic it names, or the first one of its own object.
            Color tint = Color::White();
            if (sel != nullptr && (sel->targetGraphic ? sel->targetGraphic.Get() == g : true)) {
                tint = !sel->interactable ? sel->disabledTint
                                          : (sel->IsPressed() ? sel->pressedTint : sel->normalTint);
                // The tint is given once; clearing `sel` leaves any further graphics of this
                // object white.
                sel = nullptr;
            }
            // If the parent shows alpha 0.5, an inheriting child with a white tint and its own
            // alpha of 0.5 shows 0.25, and that is what its children inherit in turn.
            if (g->inheritAlpha) tint.a *= parentAlpha;
            if (firstGraphic) shownAlpha = g->color.a * tint.a;
            firstGraphic = false;
            // The last value is the object's accumulated scale without the canvas's share: at 1.5
            // pixels per unit, an object scaled by 2 has 3 / 1.5 = 2.
            if (drawn)
                out->push_back({g, pixels, obj.Xform().LocalEulerAngles().z, tint, canvas, clip.on,
                                clip.rect, mine.scale.y / canvasScale});
        }
        // A mask clips the children only; the graphics on its own object were listed above with
        // the outer clip.
        Clip inner = clip;
        if (const auto* mask = obj.GetComponent<RectMask>(); mask != nullptr && mask->IsEnabled())
            inner = {true, clip.on ? Intersect(clip.rect, pixels) : pixels};
        // Children come after their parent's graphics and later siblings after earlier ones, so
        // they are painted on top and are hit first.
        for (const Transform* child : obj.Xform().Children())
            Visit(child->Object(), rect, mine, inner, shownAlpha);
    }
};

}  // namespace

void UiSystem::Register(Canvas& c) {
    canvases_.push_back(Handle<Canvas>(c));
}

void UiSystem::Unregister(Canvas& c) {
    // Handles whose canvas has already gone are swept out along with the one asked for.
    std::erase_if(canvases_, [&](const Handle<Canvas>& h) { return !h || h.Get() == &c; });
}

float UiSystem::CanvasScale(const Screen& screen) {
    // The smaller ratio keeps the whole reference area visible. For a 1280 x 720 reference, a 1920
    // x 1200 screen gives min(1.5, 1.67) = 1.5, and the root rectangle becomes 1280 x 800 units.
    return std::min(static_cast<float>(screen.width) / Canvas::kReferenceWidth,
                    static_cast<float>(screen.height) / Canvas::kReferenceHeight);
}

namespace {
std::vector<const Canvas*> ActiveCanvases(const std::vector<Handle<Canvas>>& all) {
    std::vector<const Canvas*> list;
    for (const auto& h : all) {
        if (const Canvas* c = h.Get();
            c != nullptr && c->IsEnabled() && c->Object().ActiveInHierarchy())
            list.push_back(c);
    }
    // The sort is stable, so canvases of equal sortOrder keep the order in which they were
    // registered, the later one on top.
    std::stable_sort(list.begin(), list.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return list;
}
}  // namespace

std::vector<UiDrawItem> UiSystem::DrawList(const Screen& screen) const {
    return Items(screen, false);
}

// With includeMaskedOff, widgets wholly outside their mask are listed too, which lets the key
// focus reach what is scrolled out of view. Their clip still goes with them, so a hit test has to
// check it.
std::vector<UiDrawItem> UiSystem::Items(const Screen& screen, bool includeMaskedOff) const {
    std::vector<UiDrawItem> items;
    float scale = CanvasScale(screen);
    Rect root{0, 0, screen.width / scale, screen.height / scale};
    for (const Canvas* c : ActiveCanvases(canvases_)) {
        Walker w{screen, scale, c, &items};
        w.includeMaskedOff = includeMaskedOff;
        // The canvas object itself fills the screen.
        w.Visit(c->Object(), root, Affine{{0, 0}, {scale, scale}});
    }
    return items;
}

// `out` is written only when the walk reaches the object. If it or something above it is inactive,
// or its canvas is not active, the result is false and `out` keeps its old value.
bool UiSystem::ScreenRectOf(const SceneObject& object, const Screen& screen, Rect& out) const {
    float scale = CanvasScale(screen);
    Rect root{0, 0, screen.width / scale, screen.height / scale};
    for (const Canvas* c : ActiveCanvases(canvases_)) {
        if (!object.Xform().IsChildOf(c->Object().Xform())) continue;
        Walker w{screen, scale, c, nullptr, &object, &out};
        w.Visit(c->Object(), root, Affine{{0, 0}, {scale, scale}});
        if (w.hit) return object.ActiveInHierarchy();
    }
    return false;
}

Graphic* UiSystem::HitTest(Vec2 pixel, const Screen& screen) const {
    auto items = DrawList(screen);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // An item that overlaps its mask only in part is listed with its full rectangle, so the
        // point must lie inside the clip as well.
        if (it->graphic->raycastTarget && it->rect.Contains(pixel) &&
            (!it->clipped || it->clip.Contains(pixel)))
            return it->graphic;
    }
    return nullptr;
}

namespace {
// The first enabled T on the hit graphic's object or an ancestor below its canvas.
template <class T>
T* NearestEnabled(Graphic* hit) {
    if (hit == nullptr) return nullptr;
    // A disabled T is passed over and the search goes on upwards. The canvas test comes after the
    // lookup, so a T on the canvas object itself is still found.
    for (const Transform* t = &hit->Object().Xform(); t != nullptr; t = t->Parent()) {
        if (auto* c = t->Object().GetComponent<T>(); c != nullptr && c->IsEnabled()) return c;
        if (t->Object().GetComponent<Canvas>() != nullptr) break;
    }
    return nullptr;
}
}  // namespace

Selectable* UiSystem::SelectableFor(Graphic* hit) const {
    return NearestEnabled<Selectable>(hit);
}

ScrollRect* UiSystem::ScrollRectFor(Graphic* hit) const {
    return NearestEnabled<ScrollRect>(hit);
}

void UiSystem::ProcessScrolling(const Input& input, const Screen& screen) {
    const float scale = CanvasScale(screen);
    if (input.ScrollWheel() != 0) {
        // A positive wheel value lowers the offset, towards the top of the content.
        if (ScrollRect* s = ScrollRectFor(HitTest(input.PointerPosition(), screen)))
            s->ScrollBy(-input.ScrollWheel() * s->wheelStep);
    }
    if (input.PointerDown()) {
        ScrollRect* s = ScrollRectFor(HitTest(input.PointerDownPosition(), screen));
        // The view is only remembered here; it becomes a drag once the pointer has moved far
        // enough. A press outside any scroll view leaves the handle empty.
        dragged_ = Handle<ScrollRect>(s);
        dragStartOffset_ = s != nullptr ? s->Offset() : 0;
        dragging_ = false;
    }
    ScrollRect* s = dragged_.Get();
    if (s == nullptr) return;
    if (!input.PointerHeld() || !s->Object().ActiveInHierarchy()) {
        dragged_.Reset();
        dragging_ = false;
        return;
    }
    // In canvas units, so the threshold feels the same at any resolution: 30 pixels at a scale of
    // 1.5 are 20 units, past a threshold of 12.
    const float moved = (input.PointerPosition().y - input.PointerDownPosition().y) / scale;
    if (!dragging_ && std::fabs(moved) >= s->dragThreshold) {
        // A slider that can be moved keeps the press for itself.
        if (auto* slider = dynamic_cast<Slider*>(pressed_.Get());
            slider != nullptr && slider->interactable) {
            // Forgetting the view keeps it still for the rest of this press, however far the
            // pointer goes.
            dragged_.Reset();
            return;
        }
        dragging_ = true;
        // The press becomes the drag: the button it began on is not clicked.
        if (Selectable* p = pressed_.Get()) p->pressed_ = false;
        // With no pressed widget left, the release in ProcessPointer finds nothing to click.
        pressed_.Reset();
    }
    // Worked out from the offset at the press instead of added up frame by frame, so no error
    // builds up. From an offset of 100, pulling down by 20 units gives 80.
    if (dragging_) s->SetOffset(dragStartOffset_ - moved);
}

void UiSystem::ProcessPointer(Input& input, const Screen& screen) {
    // A pointer held by the steering keys steers only: no widget takes it.
    if (input.PointerDown() && !input.PointerFromKeys()) {
        Selectable* target = SelectableFor(HitTest(input.PointerDownPosition(), screen));
        // A press anywhere but on the edited field ends the edit. The handle is cleared before
        // EndEdit, so whatever that call sets off finds no field in focus.
        if (InputField* f = focused_.Get(); f != nullptr && f != target) {
            focused_.Reset();
            f->EndEdit();
        }
        if (Selectable* old = pressed_.Get()) old->pressed_ = false;
        // A widget that is not interactable is remembered too, but it never shows as pressed and
        // the release does not click it.
        pressed_ = Handle<Selectable>(target);
        if (target != nullptr && target->interactable) target->pressed_ = true;
        // Hides the key focus without forgetting its place, so the next arrow or Tab starts near
        // where it was.
        focusShown_ = false;
    }
    // Has to run after the press is recorded and before the release is handled: a drag takes the
    // press away from the widget in between.
    ProcessScrolling(input, screen);
    if (auto* slider = dynamic_cast<Slider*>(pressed_.Get());
        slider != nullptr && slider->interactable && (input.PointerHeld() || input.PointerDown())) {
        Rect r;
        // The width test guards the division below. A pointer at 300 on a slider from 200 to 600
        // gives a fraction of 0.25; beyond either end the value stays at that end.
        if (ScreenRectOf(slider->Object(), screen, r) && r.width > 0) {
            slider->SetFromFraction(
                std::clamp((input.PointerPosition().x - r.x) / r.width, 0.0f, 1.0f));
        }
    }
    // The second case is a tap that began and ended within one frame.
    if (input.PointerUp() || (input.PointerDown() && !input.PointerHeld())) {
        Selectable* pressed = pressed_.Get();
        // Cleared before the click, whose listeners may change the screen or process input state
        // anew.
        pressed_.Reset();
        if (pressed != nullptr) {
            pressed->pressed_ = false;
            // The widget under the release point must be the one pressed, so sliding off before
            // letting go cancels the click.
            Selectable* under = SelectableFor(HitTest(input.PointerPosition(), screen));
            if (under == pressed && pressed->interactable &&
                pressed->Object().ActiveInHierarchy()) {
                if (auto* b = dynamic_cast<Button*>(pressed)) {
                    b->Click();
                } else if (auto* f = dynamic_cast<InputField*>(pressed)) {
                    f->Focus();
                    focused_ = Handle<InputField>(f);
                }
            }
        }
    }
    if (InputField* f = focused_.Get()) {
        // A field that was hidden or switched off while being edited ends its edit, and this
        // frame's keys are not used for navigation either.
        if (!f->Object().ActiveInHierarchy() || !f->interactable) {
            focused_.Reset();
            f->EndEdit();
            return;
        }
        if (!input.TypedText().empty()) f->TypeText(input.TypedText());
        if (input.KeyPressed(Key::Backspace)) {
            input.ConsumeKey(Key::Backspace);
            f->Backspace();
        }
        // Both keys are consumed, so the press that ends the edit does not also click a button or
        // go back.
        if (input.KeyPressed(Key::Enter) || input.KeyPressed(Key::Back)) {
            input.ConsumeKey(Key::Enter);
            input.ConsumeKey(Key::Back);
            focused_.Reset();
            f->EndEdit();
        }
        // While a field is edited it has the keyboard to itself: arrows, Tab and Space do not
        // reach ProcessKeys.
        return;
    }
    ProcessKeys(input, screen);
}

namespace {

// The topmost graphic that catches touches at a pixel, among items in drawing order.
Graphic* TopAt(const std::vector<UiDrawItem>& items, Vec2 pixel) {
    // Works on a list made once by the caller, so testing many widgets does not repeat the layout
    // walk. The clip test rules out masked-off items at the point.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->graphic->raycastTarget && it->rect.Contains(pixel) &&
            (!it->clipped || it->clip.Contains(pixel)))
            return it->graphic;
    }
    return nullptr;
}

bool Within(const SceneObject& object, const SceneObject& root) {
    return &object == &root || object.Xform().IsChildOf(root.Xform());
}

Vec2 Clamped(Vec2 p, const Rect& r) {
    // std::clamp needs its lower bound not to exceed the upper, so the rectangle's width and
    // height must not be negative.
    return {std::clamp(p.x, r.x, r.x + r.width), std::clamp(p.y, r.y, r.y + r.height)};
}

}  // namespace

namespace {

// The interactable widget of a draw item, when a press at its place reaches it: at its centre,
// or, scrolled out of sight, where its scroll view stands instead.
Selectable* Reachable(const UiDrawItem& item, const std::vector<UiDrawItem>& items) {
    if (!item.graphic->raycastTarget || item.rect.width <= 0 || item.rect.height <= 0)
        return nullptr;
    auto* widget = item.graphic->Object().GetComponent<Selectable>();
    if (widget == nullptr || !widget->IsEnabled() || !widget->interactable) return nullptr;
    Vec2 probe = item.rect.Centre();
    if (item.clipped) {
        if (item.clip.width <= 0 || item.clip.height <= 0) return nullptr;
        // For a clip from y 100 to 400 and a centre at 520, the probe goes to 400. Contains counts
        // the edge as inside, so the view's own items can still be hit there.
        probe = Clamped(probe, item.clip);
    }
    const Graphic* top = TopAt(items, probe);
    if (top == nullptr) return nullptr;
    // A label or icon below the widget's object may lie on top of it; a press there still goes to
    // the widget.
    if (Within(top->Object(), widget->Object())) return widget;
    // At the clamped point another item of the same view may be on top, which is no obstacle.
    // Something from outside the view, such as a panel covering it, does make the widget
    // unreachable.
    if (item.clipped) {
        if (const ScrollRect* view = NearestEnabled<ScrollRect>(item.graphic)) {
            if (Within(top->Object(), view->Object())) return widget;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<Navigation::Candidate> UiSystem::Focusable(const Screen& screen) const {
    const std::vector<UiDrawItem> items = Items(screen, true);
    std::vector<Navigation::Candidate> out;
    for (const UiDrawItem& item : items) {
        // A button that fills the screen is a tap anywhere to go on, not a place to focus.
        if (item.rect.width >= 0.9f * static_cast<float>(screen.width) &&
            item.rect.height >= 0.9f * static_cast<float>(screen.height))
            continue;
        Selectable* widget = Reachable(item, items);
        // A widget with several graphics is listed once, with the rectangle of the first that can
        // be reached. The order stays that of drawing, which ProcessKeys relies on to find the
        // topmost.
        if (widget == nullptr ||
            std::any_of(out.begin(), out.end(),
                        [widget](const Navigation::Candidate& c) { return c.widget == widget; }))
            continue;
        out.push_back({widget, item.rect});
    }
    return out;
}

bool UiSystem::CanPress(const Selectable& widget, const Screen& screen) const {
    const std::vector<UiDrawItem> items = Items(screen, true);
    // Unlike Focusable this leaves out the size test, so a button that fills the screen counts as
    // pressable.
    return std::any_of(items.begin(), items.end(), [&](const UiDrawItem& item) {
        return &item.graphic->Object() == &widget.Object() && Reachable(item, items) == &widget;
    });
}

Selectable* UiSystem::KeyFocus() const {
    Selectable* s = keyFocus_.Get();
    // A focus that is hidden or inactive reads as none, though the handle itself is kept.
    return focusShown_ && s != nullptr && s->Object().ActiveInHierarchy() ? s : nullptr;
}

void UiSystem::SetKeyFocus(Selectable* widget, const Screen& screen) {
    keyFocus_ = Handle<Selectable>(widget);
    focusShown_ = widget != nullptr;
    if (widget == nullptr) return;
    // Scrolling comes first because it moves the widget; the centre stored below must be the one
    // after the move.
    Reveal(*widget, screen);
    Rect r;
    if (ScreenRectOf(widget->Object(), screen, r)) {
        lastFocus_ = r.Centre();
        hasLastFocus_ = true;
    }
}

void UiSystem::Reveal(Selectable& widget, const Screen& screen) {
    ScrollRect* view = nullptr;
    // Starts at the parent, so a scroll view does not scroll for itself, and ends at the nearest
    // one; outer views stay as they are.
    for (const Transform* t = widget.Xform().Parent(); t != nullptr && view == nullptr;
         t = t->Parent())
        view = t->Object().GetComponent<ScrollRect>();
    Rect viewRect, r;
    if (view == nullptr || !ScreenRectOf(view->Object(), screen, viewRect) ||
        !ScreenRectOf(widget.Object(), screen, r))
        return;
    const float scale = CanvasScale(screen);
    constexpr float kMargin = 12;  // canvas units left above or below it
    // With a view top of 100, a widget top of 70 and a scale of 1.5, this scrolls by -20 - 12 =
    // -32. The top is tested first, so a widget sticking out at both ends is aligned by its top.
    if (r.y < viewRect.y) {
        view->ScrollBy((r.y - viewRect.y) / scale - kMargin);
    } else if (r.y + r.height > viewRect.y + viewRect.height) {
        view->ScrollBy((r.y + r.height - viewRect.y - viewRect.height) / scale + kMargin);
    }
}

void UiSystem::ProcessKeys(Input& input, const Screen& screen) {
    using Navigation::Direction;
    std::optional<Direction> direction;
    if (arrowNavigation_) {
        const std::pair<Key, Direction> arrows[] = {{Key::Up, Direction::Up},
                                                    {Key::Down, Direction::Down},
                                                    {Key::Left, Direction::Left},
                                                    {Key::Right, Direction::Right}};
        for (const auto& [key, d] : arrows) {
            // When several arrows are pressed in one frame, the last in the table wins.
            if (input.KeyPressed(key)) direction = d;
        }
    }
    const bool back = input.KeyPressed(Key::Back);
    const bool tab = input.KeyPressed(Key::Tab);
    const bool press = input.KeyPressed(Key::Enter) || input.KeyPressed(Key::Space);
    // Leaves before Focusable, which walks all active canvases and probes their items, on frames
    // without a navigation key.
    if (!back && !tab && !press && !direction) return;

    std::vector<Navigation::Candidate> candidates = Focusable(screen);
    // Needs no focus to be shown. When no button takes the key, it is left unconsumed for others
    // to read.
    if (back) {
        // The topmost BACK that can be pressed: the last in drawing order.
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
            auto* b = dynamic_cast<Button*>(it->widget);
            if (b == nullptr || !b->pressedByBack) continue;
            input.ConsumeKey(Key::Back);
            b->Click();
            return;
        }
    }
    // Stays -1 when no focus shows or when the focused widget can no longer be reached, for
    // instance under a new panel.
    int current = -1;
    if (Selectable* focus = KeyFocus()) {
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (candidates[i].widget == focus) current = static_cast<int>(i);
        }
    }
    // Must come before first() is used: Nearest gives -1 for an empty list, which would be a bad
    // index.
    if (candidates.empty()) return;
    if (direction) {
        // Consumed even if the move then finds nothing in that direction.
        for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right})
            input.ConsumeKey(k);
    }
    const Vec2 start = hasLastFocus_ ? lastFocus_ : Vec2{screen.width * 0.5f, screen.height * 0.5f};
    // Where a move starts while no focus shows: the topmost first choice, else nearest to
    // where the focus last was.
    auto first = [&] {
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
            if (it->widget->focusFirst) return it->widget;
        }
        return candidates[static_cast<std::size_t>(Navigation::Nearest(candidates, start))].widget;
    };
    if (tab) {
        input.ConsumeKey(Key::Tab);
        const auto order = Navigation::ReadingOrder(candidates);
        const auto n = static_cast<int>(order.size());
        // The focus's place in reading order, looked up by widget because `current` counts in
        // drawing order.
        int at = -1;
        for (int i = 0; i < n; ++i) {
            if (current >= 0 && order[static_cast<std::size_t>(i)].widget ==
                                    candidates[static_cast<std::size_t>(current)].widget)
                at = i;
        }
        // The first Tab only brings the focus up; the next one moves it.
        if (at < 0) {
            SetKeyFocus(first(), screen);
            return;
        }
        // Wraps at both ends. Adding n - 1 steps back without going negative: with 5 widgets,
        // Shift at 0 gives 4 % 5 = 4.
        const int next = input.KeyHeld(Key::Shift) ? (at + n - 1) % n : (at + 1) % n;
        SetKeyFocus(order[static_cast<std::size_t>(next)].widget, screen);
        return;
    }
    if (direction) {
        if (current < 0) {
            SetKeyFocus(first(), screen);
            return;
        }
        const Navigation::Candidate& from = candidates[static_cast<std::size_t>(current)];
        // Left and right change a focused slider instead of moving away; up and down still leave
        // it.
        if (auto* slider = dynamic_cast<Slider*>(from.widget);
            slider != nullptr &&
            (*direction == Direction::Left || *direction == Direction::Right)) {
            // A slider from 0 to 5 moves by 0.5 a press, or by 1 when it holds whole numbers.
            const float step =
                slider->wholeNumbers ? 1.0f : (slider->maxValue - slider->minValue) / 10;
            slider->SetValue(slider->Value() + (*direction == Direction::Left ? -step : step));
            return;
        }
        const int next = Navigation::Step(candidates, from.rect, *direction);
        if (next >= 0) SetKeyFocus(candidates[static_cast<std::size_t>(next)].widget, screen);
        return;
    }
    // Without a shown focus, Enter and Space are not consumed and stay available to others.
    if (press && current >= 0) {
        input.ConsumeKey(Key::Enter);
        input.ConsumeKey(Key::Space);
        Selectable* widget = candidates[static_cast<std::size_t>(current)].widget;
        if (auto* b = dynamic_cast<Button*>(widget)) {
            b->Click();
        } else if (auto* f = dynamic_cast<InputField*>(widget)) {
            f->Focus();
            // From the next frame on, ProcessPointer sends typed text to this field and keeps keys
            // from getting here until the edit ends.
            focused_ = Handle<InputField>(f);
        }
    }
}

}  // namespace korvex
