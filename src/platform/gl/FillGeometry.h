#pragma once

#include <vector>

#include "core/math/Vec2.h"
#include "core/ui/Widgets.h"

namespace korvex {

// The part of an image that a fill amount shows, as triangles in the image's own unit square
// (0,0 top-left, 1,1 bottom-right); the same coordinates serve as texture coordinates, so a
// sprite is cut, not squeezed. Horizontal fills from the left, vertical from the bottom, radial
// clockwise from the bottom.
class FillGeometry {
public:
    static std::vector<Vec2> Triangles(const Image& image);
    static std::vector<Vec2> Triangles(bool filled, Image::FillMethod method, float amount);
};

}  // namespace korvex
