#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "core/input/Input.h"
#include "core/scene/Scene.h"

namespace korvex {

// Drives a scene with a fixed frame time and scripted input, no window. Tests use it in-process;
// the automation script runs on top of it.
class HeadlessRunner {
public:
    // The frame times a run accepts, from the command line or a script.
    static constexpr double kMinDeltaTime = 1e-6;
    static constexpr double kMaxDeltaTime = 10;
    // The range for messages: "1e-06 to 10".
    static std::string DeltaTimeRange();

    explicit HeadlessRunner(Scene& scene, double deltaTime = 1.0 / 60.0);

    // Runs one frame of the scene after input has been set; the default is scene.RunFrame(dt).
    // A windowed backend puts its own frame here (events, rendering, pacing).
    using FrameFunction = std::function<void(Scene& scene, double dt)>;
    void SetFrameFunction(FrameFunction f) { frame_ = std::move(f); }

    Scene& GetScene() { return *scene_; }
    double DeltaTime() const { return dt_; }
    void SetDeltaTime(double dt) { dt_ = dt; }

    // A host that must give control back between frames (a page in a browser) queues them
    // instead: while queued, Frames, Seconds, Click, Wheel and a Release after them only queue
    // their frames, and RunQueuedFrame runs the next one.
    void SetQueued(bool queued) { queued_ = queued; }
    bool HasQueuedFrames() const { return !steps_.empty(); }
    // Runs the next queued frame, applying what was queued before it; false when none was left
    // to run (a wait of seconds that had already passed).
    bool RunQueuedFrame();

    // Runs frames with the current input.
    void Frames(int count);
    // Runs frames until at least `seconds` of scaled time have passed (at most 10 million frames).
    void Seconds(double seconds);

    // Primary pointer held at a pixel position until Release.
    void Hold(Vec2 pixel);
    // Held at a fraction of the screen width, mid height.
    void HoldAt(float fractionOfWidth);
    void Release();
    bool IsHolding() const { return held_; }
    // A key that goes down in the next frame and up after it.
    void PressKey(Key key) { pendingKeys_.push_back(key); }
    void TypeText(const std::string& text) { pendingText_ += text; }
    // A key of the keyboard by its own name ("P", "Left"), as the key bindings name keys, in the
    // next frame.
    void PressKeyNamed(std::string name) { pendingKeyName_ = std::move(name); }

    // A press and a release over the centre of a widget, each in a frame of its own and routed
    // like a finger. Fails when the widget is not on an active canvas.
    Result<void> Click(SceneObject& widget);
    // Whether a press at the widget's centre reaches it: the centre is on the screen, and what
    // takes touches there is the widget, a part of it, or (for a widget that takes none itself)
    // what it lies on. Otherwise the failure says what is in the way.
    Result<void> Reachable(SceneObject& widget) const;
    // Turns the mouse wheel by `notches` (positive away from the user, up the page) with the
    // pointer over the centre of a widget, in one frame. Fails as Click.
    Result<void> Wheel(SceneObject& widget, float notches);

private:
    // A queued piece of work: frames, a wait in scaled seconds, or letting the pointer go.
    struct Step {
        enum class Kind { Frames, Seconds, Release } kind;
        long frames = 0;
        double seconds = 0;
        double start = -1;  // the scaled time the wait began (-1: not yet)
    };
    void RunOne();
    Result<Vec2> CentreOf(SceneObject& widget) const;

    Scene* scene_;
    double dt_;
    FrameFunction frame_;
    bool held_ = false;
    Vec2 position_;
    std::vector<Key> pendingKeys_;
    std::vector<Key> downKeys_;
    std::string pendingText_;
    std::string pendingKeyName_;
    float pendingWheel_ = 0;
    bool queued_ = false;
    std::deque<Step> steps_;
};

}  // namespace korvex
