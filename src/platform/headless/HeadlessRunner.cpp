#include "platform/headless/HeadlessRunner.h"

#include <cstdio>
#include <memory>

#include "platform/headless/RecordedShares.h"

namespace korvex {

std::string HeadlessRunner::DeltaTimeRange() {
    char text[64];
    std::snprintf(text, sizeof text, "%g to %g", kMinDeltaTime, kMaxDeltaTime);
    return text;
}

HeadlessRunner::HeadlessRunner(Scene& scene, double deltaTime) : scene_(&scene), dt_(deltaTime) {
    // Without a window nothing is drawn and nothing is shared: pictures of the screen are black
    // and shares are recorded (a windowed backend brings its own of both).
    if (scene.Sharing() == nullptr) scene.SetShareBridge(std::make_shared<RecordedShares>());
    if (!scene.Capture().Available()) {
        scene.Capture().SetProvider([&scene](int scale) -> std::optional<CapturedImage> {
            CapturedImage black;
            black.width = scene.GetScreen().width * scale;
            black.height = scene.GetScreen().height * scale;
            // Three bytes per pixel: a 1280 by 720 screen at scale 2 takes 2560 * 1440 * 3 =
            // 11059200 bytes. The cast comes first so that the product is not computed in int.
            black.rgb.assign(static_cast<std::size_t>(black.width) * black.height * 3, 0);
            return black;
        });
    }
}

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
    if (!pendingKeyName_.empty()) {
        in.SetPressedKeyName(pendingKeyName_);
        pendingKeyName_.clear();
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
    if (queued_) {
        if (count > 0) steps_.push_back(Step{Step::Kind::Frames, count});
        return;
    }
    for (int i = 0; i < count; ++i)
        RunOne();
}

bool HeadlessRunner::RunQueuedFrame() {
    while (!steps_.empty()) {
        Step& step = steps_.front();
        switch (step.kind) {
            case Step::Kind::Release:
                held_ = false;
                steps_.pop_front();
                continue;
            case Step::Kind::Frames:
                if (--step.frames <= 0) steps_.pop_front();
                RunOne();
                return true;
            case Step::Kind::Seconds: {
                const double now = scene_->GetTime().time;
                if (step.start < 0) step.start = now;
                // As Seconds below.
                if (now - step.start >= step.seconds - 1e-6) {
                    steps_.pop_front();
                    continue;
                }
                RunOne();
                return true;
            }
        }
    }
    return false;
}

void HeadlessRunner::Seconds(double seconds) {
    if (queued_) {
        steps_.push_back(Step{Step::Kind::Seconds, 0, seconds});
        return;
    }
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
    // After the frames queued before it.
    if (queued_ && !steps_.empty()) {
        steps_.push_back(Step{Step::Kind::Release});
        return;
    }
    held_ = false;
}

Result<Vec2> HeadlessRunner::CentreOf(SceneObject& widget) const {
    Rect r;
    if (!scene_->Ui().ScreenRectOf(widget, scene_->GetScreen(), r)) {
        return Fail(widget.name + " is not shown on an active canvas");
    }
    return r.Centre();
}

Result<void> HeadlessRunner::Wheel(SceneObject& widget, float notches) {
    auto centre = CentreOf(widget);
    if (!centre) return centre.failure();
    position_ = *centre;
    pendingWheel_ = notches;
    Frames(1);
    return Ok();
}

Result<void> HeadlessRunner::Reachable(SceneObject& widget) const {
    auto centre = CentreOf(widget);
    if (!centre) return centre.failure();
    const Screen& screen = scene_->GetScreen();
    if (centre->x < 0 || centre->y < 0 || centre->x >= static_cast<float>(screen.width) ||
        centre->y >= static_cast<float>(screen.height)) {
        return Fail(widget.name + " is off the screen");
    }
    const Graphic* hit = scene_->Ui().HitTest(*centre, screen);
    if (hit == nullptr) return Fail("nothing takes a press at " + widget.name);
    const Transform& top = hit->Object().Xform();
    if (&hit->Object() == &widget || top.IsChildOf(widget.Xform()) ||
        widget.Xform().IsChildOf(top)) {
        return Ok();
    }
    return Fail(widget.name + " is under " + hit->Object().name);
}

Result<void> HeadlessRunner::Click(SceneObject& widget) {
    auto centre = CentreOf(widget);
    if (!centre) return centre.failure();
    Hold(*centre);
    Frames(1);
    Release();
    Frames(1);
    return Ok();
}

}  // namespace korvex
