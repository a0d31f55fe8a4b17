#pragma once

#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/ui/Widgets.h"

namespace korvex {

// Presses a screen's back button when the back key (Escape) is pressed while the screen is
// shown. In the late tick, so that the screen shown in its place does not take the same press.
class BackKeyButton : public Behaviour {
public:
    Handle<Button> button;

    void LateTick() override;
};

}  // namespace korvex
