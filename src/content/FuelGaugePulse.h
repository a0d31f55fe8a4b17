#pragma once

#include "core/math/Color.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/ui/Widgets.h"

namespace korvex {

// The fuel bar's warning: while the fill shows less than a few seconds of fuel, the fill and
// the bar's backdrop pulse red. It reads the fill the car sets and changes only their colours.
class FuelGaugePulse : public Behaviour {
public:
    Handle<Image> fill;
    Handle<Image> backdrop;
    // The fill below which the fuel is low: a fill of 0.1 is empty, 0.9 a full tank of 400, so
    // this is about 6 units, six seconds of driving.
    float lowBelow = 0.112f;

    void OnCreate() override;
    void Tick() override;

private:
    Color fillColor_, backdropColor_;
    float clock_ = 0;
};

}  // namespace korvex
