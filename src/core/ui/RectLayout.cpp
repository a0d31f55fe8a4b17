/*
 * Works out each axis on its own, from anchors to size to pivot.
 */
#include "core/ui/RectLayout.h"

namespace korvex {

Rect RectSpec::Resolve(const Rect& p) const {
    float ax0 = p.x + anchorMin.x * p.width;
    float ax1 = p.x + anchorMax.x * p.width;
    float ay0 = p.y + anchorMin.y * p.height;
    float ay1 = p.y + anchorMax.y * p.height;
    // Fill(10) in a 200-wide parent: 200 - 20 gives 180, starting at 10.
    float w = (ax1 - ax0) + size.x;
    float h = (ay1 - ay0) + size.y;
    float px = ax0 + (ax1 - ax0) * pivot.x + position.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + position.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

}  // namespace korvex
