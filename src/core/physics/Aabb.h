#pragma once

#include "core/math/Vec3.h"

namespace korvex {

// World-space axis-aligned bounds; touching boxes overlap.
struct Aabb {
    Vec3 min;
    Vec3 max;

    // Without short-circuits: all six compares cost less than the branches between them.
    bool Overlaps(const Aabb& o) const {
        return (min.x <= o.max.x) & (o.min.x <= max.x) & (min.z <= o.max.z) & (o.min.z <= max.z) &
               (min.y <= o.max.y) & (o.min.y <= max.y);
    }
};

}  // namespace korvex
