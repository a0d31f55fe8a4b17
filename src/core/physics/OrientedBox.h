#pragma once

#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/physics/Aabb.h"

namespace korvex {

struct Mat4;

// World-space oriented box: centre, unit axes and half extents along them.
struct OrientedBox {
    Vec3 centre;
    Vec3 axis[3];
    Vec3 half;

    // A box of `size` around `center` in a frame at `position`, turned by the unit quaternion
    // `rotation` and scaled by `scale` along its axes. Returns its bounds.
    Aabb Place(const Vec3& position, const Quat& rotation, const Vec3& scale, const Vec3& center,
               const Vec3& size);
    // The same in the frame of a world matrix whose rotation is `rotation`. The scale along an
    // axis is the matrix column's length along it (exact unless a non-uniformly scaled parent
    // shears the frame, where the box is the sheared one's nearest along those axes).
    Aabb Place(const Mat4& world, const Quat& rotation, const Vec3& center, const Vec3& size);
    // Separating axis test over the 15 candidate axes; touching boxes overlap.
    static bool Overlap(const OrientedBox& a, const OrientedBox& b);
};

}  // namespace korvex
