/*
 * Collects the browser's mouse, wheel, touch, key and focus events in queue_ as they arrive and
 * replays them in order, once a frame, into the engine's Input. The callbacks convert positions
 * and wheel units and answer the browser at once, since whether it also acts on an event cannot
 * wait for Pump. Pump does the rest: pointer_ merges mouse, fingers and steering keys into one
 * pointer, which is written to Input after each change. typing_ carries the last Pump's mode over
 * to the key callback.
 */
#include "platform/web/WebInput.h"

#include <emscripten/html5.h>

#include <cmath>

#include "platform/input/DomKeyMap.h"

namespace korvex {

namespace {
// A marker value that html5.h recognises, not text: it must not be read as a string or stored in
// one.
const char* const kWindow = EMSCRIPTEN_EVENT_TARGET_WINDOW;
// A wheel turned by lines or pages (deltaMode 1, 2) gives a notch a line; by pixels, about 100
// pixels a notch, as the browsers scroll a page.
constexpr double kPixelsPerNotch = 100;
}  // namespace

// Nested in WebInput so that plain function pointers can reach its private queue. `self` is the
// WebInput given at registration. A handler that returns 1 stops the browser's own action for the
// event, 0 lets it go on.
struct WebInput::Callbacks {
    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* self);
    static EM_BOOL Wheel(int type, const EmscriptenWheelEvent* e, void* self);
    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* self);
    static EM_BOOL Keyboard(int type, const EmscriptenKeyboardEvent* e, void* self);
    static EM_BOOL Focus(int type, const EmscriptenFocusEvent* e, void* self);
    static EM_BOOL Visibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
};

// The browser side keeps `this` as a bare pointer, so the object has to stay at one address until
// its destructor has run. The 1 asks for the capture phase, in which these handlers come before
// the page's bubbling ones.
WebInput::WebInput(std::string canvas) : canvas_(std::move(canvas)) {
    const char* c = canvas_.c_str();
    emscripten_set_mousedown_callback(c, this, 1, &Callbacks::Mouse);
    // Releases and moves outside the canvas still end a press that began on it.
    emscripten_set_mouseup_callback(kWindow, this, 1, &Callbacks::Mouse);
    // Also on the window, so a drag that leaves the canvas keeps moving the pointer.
    emscripten_set_mousemove_callback(kWindow, this, 1, &Callbacks::Mouse);
    emscripten_set_wheel_callback(c, this, 1, &Callbacks::Wheel);
    emscripten_set_touchstart_callback(c, this, 1, &Callbacks::Touch);
    emscripten_set_touchmove_callback(c, this, 1, &Callbacks::Touch);
    emscripten_set_touchend_callback(c, this, 1, &Callbacks::Touch);
    emscripten_set_touchcancel_callback(c, this, 1, &Callbacks::Touch);
    emscripten_set_keydown_callback(kWindow, this, 1, &Callbacks::Keyboard);
    emscripten_set_keyup_callback(kWindow, this, 1, &Callbacks::Keyboard);
    emscripten_set_blur_callback(kWindow, this, 1, &Callbacks::Focus);
    emscripten_set_focus_callback(kWindow, this, 1, &Callbacks::Focus);
    emscripten_set_visibilitychange_callback(this, 1, &Callbacks::Visibility);
}

// A null callback removes the one set for that target and event. The list has to mirror the
// constructor's: a handler left behind would be called with a pointer to a destroyed object.
WebInput::~WebInput() {
    const char* c = canvas_.c_str();
    emscripten_set_mousedown_callback(c, nullptr, 1, nullptr);
    emscripten_set_mouseup_callback(kWindow, nullptr, 1, nullptr);
    emscripten_set_mousemove_callback(kWindow, nullptr, 1, nullptr);
    emscripten_set_wheel_callback(c, nullptr, 1, nullptr);
    emscripten_set_touchstart_callback(c, nullptr, 1, nullptr);
    emscripten_set_touchmove_callback(c, nullptr, 1, nullptr);
    emscripten_set_touchend_callback(c, nullptr, 1, nullptr);
    emscripten_set_touchcancel_callback(c, nullptr, 1, nullptr);
    emscripten_set_keydown_callback(kWindow, nullptr, 1, nullptr);
    emscripten_set_keyup_callback(kWindow, nullptr, 1, nullptr);
    emscripten_set_blur_callback(kWindow, nullptr, 1, nullptr);
    emscripten_set_focus_callback(kWindow, nullptr, 1, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, 1, nullptr);
}

// The scale comes from the widths alone and serves both axes: a buffer 2560 wide shown 1280 CSS
// pixels wide gives 2. A canvas without a width gives 1, which avoids the division by zero.
void WebInput::Measure(float& scale, Vec2& cssSize) const {
    double cssW = 0, cssH = 0;
    int w = 0, h = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &cssW, &cssH);
    emscripten_get_canvas_element_size(canvas_.c_str(), &w, &h);
    scale = cssW > 0 ? static_cast<float>(w / cssW) : 1.0f;
    cssSize = {static_cast<float>(cssW), static_cast<float>(cssH)};
}

EM_BOOL WebInput::Callbacks::Mouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    const EmscriptenMouseEvent& e = *event;
    // Moves are let through before the button is looked at, since no button changes in a move.
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e.button != 0) return 0;  // the left button alone
    float scale;
    Vec2 css;
    in.Measure(scale, css);
    Event ev{};
    ev.kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Event::MouseDown
              : type == EMSCRIPTEN_EVENT_MOUSEUP ? Event::MouseUp
                                                 : Event::MouseMove;
    // A press is measured from the canvas, moves and releases from the window; the two agree
    // because the canvas fills the page. At scale 2, CSS position (100, 50) becomes canvas pixel
    // (200, 100).
    ev.at = {static_cast<float>(e.targetX) * scale, static_cast<float>(e.targetY) * scale};
    in.queue_.push_back(std::move(ev));
    // The page keeps the press (no text selection, no focus change); moves go on to it.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL WebInput::Callbacks::Wheel(int, const EmscriptenWheelEvent* event, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    const EmscriptenWheelEvent& e = *event;
    // A pixel delta of 150 gives 1.5 notches and is queued as -1.5, a delta of 3 lines as -3.
    // Fractions are kept, so a touchpad's small steps add up.
    const double notches =
        e.deltaMode == DOM_DELTA_PIXEL ? e.deltaY / kPixelsPerNotch : e.deltaY;
    Event ev{};
    ev.kind = Event::Wheel;
    ev.wheel = static_cast<float>(-notches);  // the page's delta grows down the page
    in.queue_.push_back(std::move(ev));
    return 1;
}

EM_BOOL WebInput::Callbacks::Touch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    const EmscriptenTouchEvent& e = *event;
    float scale;
    Vec2 css;
    in.Measure(scale, css);
    for (int i = 0; i < e.numTouches; ++i) {
        const EmscriptenTouchPoint& t = e.touches[i];
        // The list also holds fingers that are down but did not take part in this event; queuing
        // those would repeat a press or release another finger made.
        if (!t.isChanged) continue;
        Event ev{};
        // A cancelled touch falls through to TouchUp, so a finger the browser takes over does not
        // stay down in the game.
        ev.kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Event::TouchDown
                  : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Event::TouchMove
                                                       : Event::TouchUp;
        ev.id = t.identifier;
        // Both values are in CSS pixels, so the pixel ratio drops out: x 195 on a canvas 390 wide
        // is 0.5. A side of zero length gives 0.
        ev.at = {css.x > 0 ? static_cast<float>(t.targetX) / css.x : 0,
                 css.y > 0 ? static_cast<float>(t.targetY) / css.y : 0};
        in.queue_.push_back(std::move(ev));
    }
    // No scrolling, zooming or emulated mouse events for the game's touches.
    return 1;
}

EM_BOOL WebInput::Callbacks::Keyboard(int type, const EmscriptenKeyboardEvent* event,
                                       void* self) {
    auto& in = *static_cast<WebInput*>(self);
    const EmscriptenKeyboardEvent& e = *event;
    Event ev{};
    ev.kind = type == EMSCRIPTEN_EVENT_KEYDOWN ? Event::KeyDown : Event::KeyUp;
    ev.key = e.key;
    ev.repeat = e.repeat != 0;
    ev.modified = e.ctrlKey || e.altKey || e.metaKey;
    // Copied, not moved as in the other handlers, because the key is still read below.
    in.queue_.push_back(ev);
    if (ev.modified) return 0;  // the browser's own shortcuts stay the browser's
    // The keys the game uses do not also scroll the page or go back a page; F11 is the
    // browser's full screen.
    const KeyMeaning m = DomKeyMap::Translate(ev.key, in.typing_);
    // The event is already queued, so Pump still reports the toggle while the browser changes the
    // screen.
    if (m.key == Key::F11) return 0;
    // m.key and m.steer are tested for being there, not for their value. While typing, characters
    // count as used too, so a typed space does not scroll the page.
    return m.key || m.steer || (in.typing_ && DomKeyMap::TypesText(ev.key)) ? 1 : 0;
}

EM_BOOL WebInput::Callbacks::Focus(int type, const EmscriptenFocusEvent*, void* self) {
    auto& in = *static_cast<WebInput*>(self);
    Event ev{};
    ev.kind = type == EMSCRIPTEN_EVENT_BLUR ? Event::Blur : Event::Focus;
    in.queue_.push_back(std::move(ev));
    return 0;
}

// Switching tabs can bring a window blur as well as this event. Two Blur events in one frame do no
// harm: Pump sets the same flags again and lets go of what is already released.
EM_BOOL WebInput::Callbacks::Visibility(int, const EmscriptenVisibilityChangeEvent* event,
                                         void* self) {
    auto& in = *static_cast<WebInput*>(self);
    const EmscriptenVisibilityChangeEvent& e = *event;
    Event ev{};
    ev.kind = e.hidden ? Event::Blur : Event::Focus;  // a hidden tab is a window in the background
    in.queue_.push_back(std::move(ev));
    return 0;
}

WebInput::Result WebInput::Pump(Input& input, const Screen& screen, bool typing) {
    Result result;
    // Kept for the key events that arrive before the next Pump; this frame's events use the
    // parameter.
    typing_ = typing;
    pointer_.SetScreen(screen);
    input.NewFrame();
    std::vector<Event> events;
    // Takes the whole queue at once: the member is left empty for the next frame, and the loop
    // runs over a list that no handler can add to.
    events.swap(queue_);
    for (const Event& e : events) {
        switch (e.kind) {
            case Event::MouseDown:
            case Event::MouseUp:
                pointer_.MouseButton(e.kind == Event::MouseDown, e.at);
                pointer_.WriteTo(input);  // a press and its release in one frame both count
                break;
            case Event::MouseMove:
                pointer_.MouseMove(e.at);
                pointer_.WriteTo(input);
                break;
            case Event::Wheel:
                input.AddScrollWheel(e.wheel);
                break;
            case Event::TouchDown:
                pointer_.FingerDown(e.id, e.at);
                pointer_.WriteTo(input);
                break;
            case Event::TouchMove:
                pointer_.FingerMove(e.id, e.at);
                pointer_.WriteTo(input);
                break;
            case Event::TouchUp:
                pointer_.FingerUp(e.id, e.at);
                pointer_.WriteTo(input);
                break;
            case Event::KeyDown:
            case Event::KeyUp: {
                const bool down = e.kind == Event::KeyDown;
                // Stands before the test for modifiers, so F11 counts with Control held too.
                // Repeats are left out, or holding the key would toggle again and again.
                if (down && !e.repeat && e.key == "F11") result.fullscreenToggled = true;
                if (e.modified) break;
                // A key can be both text and a key with a meaning, so the lookup below runs after
                // the text is added as well.
                if (down && typing && DomKeyMap::TypesText(e.key)) input.AddTypedText(e.key);
                const KeyMeaning m = DomKeyMap::Translate(e.key, typing);
                if (m.key) {
                    // Held Backspace repeats, one character per repeat.
                    if (down && e.repeat && *m.key == Key::Backspace)
                        input.SetKey(Key::Backspace, false);
                    input.SetKey(*m.key, down);
                }
                // A repeat changes nothing for a steering key, which stays held until its release.
                if (m.steer && !e.repeat) {
                    pointer_.SteerKey(*m.steer, down);
                    pointer_.WriteTo(input);
                }
                break;
            }
            case Event::Blur:
                // The flags keep the order of events: focus then blur leaves only focusLost, blur
                // then focus leaves both set, so the caller learns of a loss that was over within
                // the frame.
                result.focusLost = true;
                result.focusGained = false;
                // Releases that happen elsewhere never arrive.
                pointer_.ReleaseAll(input);
                break;
            case Event::Focus:
                result.focusGained = true;
                break;
        }
    }
    // Keys hold the pointer at a fraction of the screen, which may just have been resized.
    pointer_.WriteTo(input);
    return result;
}

}  // namespace korvex
