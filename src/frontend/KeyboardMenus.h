#pragma once

#include <array>

#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/ui/RectLayout.h"
#include "core/ui/Widgets.h"

namespace korvex {

class PauseView;

// Menus without a mouse: draws the focus ring around the widget with the keyboard or gamepad
// focus (four bars, over every screen), and gives the arrow keys to the screen that uses them
// itself: the garage browses its cars with them, and a run steers (there Tab still moves the
// focus, and the pause panel takes the arrows again).
class KeyboardMenus : public Behaviour {
public:
    static constexpr float kRingWidth = 4;  // canvas units
    static constexpr float kRingGap = 5;    // between the widget and the ring

    std::array<Handle<SceneObject>, 4> ring;  // top, bottom, left, right
    Handle<PauseView> pause;

    void OnFirstFrame() override;
    void LateTick() override;

private:
    void Place(bool shown, const Rect& around);
};

}  // namespace korvex
