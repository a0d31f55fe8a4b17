#pragma once

#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/ui/ListenerToken.h"
#include "core/ui/Widgets.h"

namespace korvex {

// The frame-rate display in a corner: frames per second and the frame time, over the last half
// second of real time. Shown while the setting says so; F3 switches the setting.
class FrameRateView : public Behaviour {
public:
    static constexpr double kPeriod = 0.5;

    Handle<Text> txt_FrameRate;

    void OnCreate() override;
    void OnDestroy() override;
    void Tick() override;

private:
    void Show(bool shown);
    ListenerToken settingsListener_;
    double since_ = 0;
    int frames_ = 0;
};

}  // namespace korvex
