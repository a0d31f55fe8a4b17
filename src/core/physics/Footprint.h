#pragma once

#include "core/physics/Aabb.h"

namespace korvex {

// The x/z extent of a box's bounds. The broadphase works on footprints only: boxes of an arena
// rarely stack, and the box test that follows looks at height too.
struct Footprint {
    float minX, minZ, maxX, maxZ;

    static Footprint Of(const Aabb& b) { return {b.min.x, b.min.z, b.max.x, b.max.z}; }
    // Without short-circuits: all four compares cost less than the branches between them.
    bool Overlaps(const Footprint& o) const {
        return (minX <= o.maxX) & (o.minX <= maxX) & (minZ <= o.maxZ) & (o.minZ <= maxZ);
    }
};

}  // namespace korvex
