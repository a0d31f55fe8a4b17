#pragma once

#include <string>
#include <vector>

#include "core/input/Input.h"
#include "platform/input/PointerMapper.h"

namespace korvex {

// The page's mouse, touch, wheel and keyboard events into the engine's Input, by the desktop's
// rules (platform/input): the mouse and the first finger are the pointer, the steering keys
// hold a screen half. The browser delivers events between frames; they wait here for Pump.
class WebInput {
public:
    struct Result {
        bool focusLost = false;
        bool focusGained = false;
        bool fullscreenToggled = false;  // F11 went down
    };

    // Listens on the canvas (pointer, wheel, touch) and the window (keys, focus, visibility).
    explicit WebInput(std::string canvas = "#canvas");
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Starts the frame's input: the events since the last frame, in order. While `typing`,
    // single characters are text and A, D and Space do not steer.
    Result Pump(Input& input, const Screen& screen, bool typing);

    // Lets go of everything held, in `input` too (its events go elsewhere from now on).
    void ReleaseAll(Input& input) { pointer_.ReleaseAll(input); }

    const std::string& Canvas() const { return canvas_; }

private:
    struct Event {
        enum Kind { MouseDown, MouseUp, MouseMove, Wheel, TouchDown, TouchMove, TouchUp, KeyDown,
                    KeyUp, Blur, Focus } kind;
        Vec2 at;           // canvas pixels (mouse) or 0..1 of the canvas (touch)
        long long id = 0;  // the finger
        float wheel = 0;   // notches, positive up the page
        std::string key;   // the key's `key` value
        bool repeat = false;
        bool modified = false;  // Control, Alt or Meta held
    };

    struct Callbacks;  // the html5 event handlers (WebInput.cpp)

    // Canvas pixels per CSS pixel, and the canvas's CSS size.
    void Measure(float& scale, Vec2& cssSize) const;

    std::string canvas_;
    std::vector<Event> queue_;
    PointerMapper pointer_;
    bool typing_ = false;  // as at the last Pump: decides which keys the page keeps
};

}  // namespace korvex
