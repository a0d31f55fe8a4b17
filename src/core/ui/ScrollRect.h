#pragma once

#include "core/scene/Component.h"
#include "core/scene/Handle.h"
#include "core/ui/RectLayout.h"

namespace korvex {

// A vertical scroll view: `content` (a child laid out from the top of this object's rectangle)
// slides up and down inside it. The pointer drags it once a press has moved far enough (the
// press then no longer clicks the button it began on), and the mouse wheel turns it. Put a
// RectMask beside it to cut the content off at the edges.
class ScrollRect : public Component {
public:
    Handle<RectLayout> content;
    float wheelStep = 80;      // canvas units per wheel notch
    float dragThreshold = 12;  // canvas units a press moves before it becomes a drag

    // How far the content is scrolled: canvas units from its top, 0 showing the top. The
    // content's layout position holds it (as -y).
    float Offset() const;
    // Clamped to 0..MaxOffset().
    void SetOffset(float offset);
    void ScrollBy(float delta) { SetOffset(Offset() + delta); }
    // How much taller the content is than this object's rectangle (0 when it fits or when
    // the view is not on an active canvas).
    float MaxOffset() const;
};

}  // namespace korvex
