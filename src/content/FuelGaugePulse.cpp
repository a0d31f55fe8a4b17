/*
 * Makes the fuel bar throb red while its fill is low: OnCreate keeps the original colours, and
 * Tick either restores them or blends from them, so the blending doesn't build up from frame to
 * frame.
 */
#include "content/FuelGaugePulse.h"

#include <algorithm>
#include <cmath>

#include "core/scene/Scene.h"
#include "core/math/Mathf.h"

namespace korvex {

namespace {
constexpr Color kAlarm{1.0f, 0.16f, 0.1f, 1};
constexpr float kPulsesPerSecond = 2.5f;
}  // namespace

void FuelGaugePulse::OnCreate() {
    if (Image* f = fill.Get()) fillColor_ = f->color;
    if (Image* b = backdrop.Get()) backdropColor_ = b->color;
}

void FuelGaugePulse::Tick() {
    Image* f = fill.Get();
    Image* b = backdrop.Get();
    if (f == nullptr || b == nullptr) return;
    if (f->fillAmount >= lowBelow) {
        clock_ = 0;
        f->color = fillColor_;
        b->color = backdropColor_;
        return;
    }
    clock_ += GetTime().unscaledDeltaTime;
    // Zero when the clock starts, one after 0.2 seconds, and back to zero at 0.4.
    const float pulse = 0.5f - 0.5f * Mathf::Cos(clock_ * kPulsesPerSecond * 6.2831853f);
    f->color = Color::Lerp(fillColor_, kAlarm, 0.35f + 0.65f * pulse);
    Color glow = Color::Lerp(backdropColor_, kAlarm, 0.55f * pulse);
    glow.a = std::max(backdropColor_.a, 0.55f + 0.3f * pulse);
    b->color = glow;
}

}  // namespace korvex
