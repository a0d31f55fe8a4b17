#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/input/Input.h"
#include "core/scene/Scene.h"

namespace korvex {

// Drives a scene with a fixed frame time and scripted input, no window. Tests use it in-process;
// the automation script runs on top of it.
class HeadlessRunner {
public:
    explicit HeadlessRunner(Scene& scene, double deltaTime = 1.0 / 60.0);

    // Runs one frame of the scene after input has been set; the default is scene.RunFrame(dt).
    // A windowed backend puts its own frame here (events, rendering, pacing).
    using FrameFunction = std::function<void(Scene& scene, double dt)>;
    void SetFrameFunction(FrameFunction f) { frame_ = std::move(f); }

    Scene& GetScene() { return *scene_; }
    double DeltaTime() const { return dt_; }
    void SetDeltaTime(double dt) { dt_ = dt; }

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

    // A press and a release over the centre of a widget, each in a frame of its own and routed
    // like a finger. False (with the reason) when the widget is not on an active canvas.
    bool Click(SceneObject& widget, std::string* error = nullptr);
    // Turns the mouse wheel by `notches` (positive away from the user, up the page) with the
    // pointer over the centre of a widget, in one frame. False (with the reason) as Click.
    bool Wheel(SceneObject& widget, float notches, std::string* error = nullptr);

private:
    void RunOne();
    bool CentreOf(SceneObject& widget, Vec2& centre, std::string* error) const;

    Scene* scene_;
    double dt_;
    FrameFunction frame_;
    bool held_ = false;
    Vec2 position_;
    std::vector<Key> pendingKeys_;
    std::vector<Key> downKeys_;
    std::string pendingText_;
    float pendingWheel_ = 0;
};

}  // namespace korvex
