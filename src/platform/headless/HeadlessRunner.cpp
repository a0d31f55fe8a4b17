#include "platform/headless/HeadlessRunner.h"

namespace korvex {

HeadlessRunner::HeadlessRunner(Scene& scene, double deltaTime) : scene_(&scene), dt_(deltaTime) {}

void HeadlessRunner::RunOne() {
    Input& in = scene_->GetInput();
    in.NewFrame();
    for (Key k : downKeys_)
        in.SetKey(k, false);
    downKeys_.clear();
    for (Key k : pendingKeys_) {
        in.SetKey(k, true);
        downKeys_.push_back(k);
    }
    pendingKeys_.clear();
    if (!pendingText_.empty()) {
        in.AddTypedText(pendingText_);
        pendingText_.clear();
    }
    in.SetPointer(held_, position_);
    if (pendingWheel_ != 0) {
        in.AddScrollWheel(pendingWheel_);
        pendingWheel_ = 0;
    }
    if (frame_) {
        frame_(*scene_, dt_);
    } else {
        scene_->RunFrame(dt_);
    }
}

void HeadlessRunner::Frames(int count) {
    for (int i = 0; i < count; ++i)
        RunOne();
}

void HeadlessRunner::Seconds(double seconds) {
    double start = scene_->GetTime().time;
    for (long i = 0; i < 10000000L; ++i) {
        // Same tolerance as timed routines, so "seconds 1" at 60 fps is exactly 60 frames.
        if (scene_->GetTime().time - start >= seconds - 1e-6) return;
        RunOne();
    }
}

void HeadlessRunner::Hold(Vec2 pixel) {
    held_ = true;
    position_ = pixel;
}

void HeadlessRunner::HoldAt(float fractionOfWidth) {
    const Screen& s = scene_->GetScreen();
    Hold({fractionOfWidth * static_cast<float>(s.width), static_cast<float>(s.height) * 0.5f});
}

void HeadlessRunner::Release() {
    held_ = false;
}

bool HeadlessRunner::CentreOf(SceneObject& widget, Vec2& centre, std::string* error) const {
    Rect r;
    if (!scene_->Ui().ScreenRectOf(widget, scene_->GetScreen(), r)) {
        if (error != nullptr) *error = widget.name + " is not shown on an active canvas";
        return false;
    }
    centre = r.Centre();
    return true;
}

bool HeadlessRunner::Wheel(SceneObject& widget, float notches, std::string* error) {
    Vec2 centre;
    if (!CentreOf(widget, centre, error)) return false;
    position_ = centre;
    pendingWheel_ = notches;
    RunOne();
    return true;
}

bool HeadlessRunner::Click(SceneObject& widget, std::string* error) {
    Vec2 centre;
    if (!CentreOf(widget, centre, error)) return false;
    Hold(centre);
    RunOne();
    Release();
    RunOne();
    return true;
}

}  // namespace korvex
