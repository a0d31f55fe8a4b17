#pragma once

#include "core/math/Vec2.h"
#include "core/scene/Component.h"

namespace korvex {

// A rectangle in canvas units (1280 x 720 reference, y down from the top-left corner).
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Vec2 Centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// Where a widget sits inside its parent's rectangle. Anchors are fractions of the parent (0,0
// top-left, 1,1 bottom-right); `size` is added to the anchor box; the pivot point sits `position`
// away from the anchor box's pivot point.
struct RectSpec {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position;
    Vec2 size{100, 100};

    // A fixed-size box anchored at one point of the parent.
    static RectSpec At(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
        return {anchor, anchor, pivot, position, size};
    }
    // Fills the parent, inset by `margin` on every side.
    static RectSpec Fill(float margin = 0) {
        return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * margin, -2 * margin}};
    }

    Rect Resolve(const Rect& parent) const;
};

// The layout component. An object under a canvas without one fills its parent.
class RectLayout : public Component, public RectSpec {
public:
    RectLayout() = default;
    explicit RectLayout(const RectSpec& spec) : RectSpec(spec) {}
};

}  // namespace korvex
