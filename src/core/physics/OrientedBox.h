#pragma once

#include <cmath>

#include "core/math/Mat4.h"
#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/physics/Aabb.h"

namespace korvex {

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

private:
    // Placing is inline, as the trigger pass places every moved box each frame. The math keeps
    // to named scalars and stores each float once: arrays and small vectors went through the
    // stack, where wide loads waited on the narrow stores before them.
    struct Axes {
        Vec3 x, y, z;  // the columns of the rotation matrix of a unit quaternion
    };
    static Axes AxesOf(const Quat& q) {
        const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        return {{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)},
                {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)},
                {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)}};
    }
    // Stores the box and returns its bounds.
    Aabb Store(const Axes& a, float cx, float cy, float cz, float hx, float hy, float hz) {
        const float ex = std::fabs(a.x.x) * hx + std::fabs(a.y.x) * hy + std::fabs(a.z.x) * hz;
        const float ey = std::fabs(a.x.y) * hx + std::fabs(a.y.y) * hy + std::fabs(a.z.y) * hz;
        const float ez = std::fabs(a.x.z) * hx + std::fabs(a.y.z) * hy + std::fabs(a.z.z) * hz;
        centre = {cx, cy, cz};
        axis[0] = a.x;
        axis[1] = a.y;
        axis[2] = a.z;
        half = {hx, hy, hz};
        return {{cx - ex, cy - ey, cz - ez}, {cx + ex, cy + ey, cz + ez}};
    }
};

inline Aabb OrientedBox::Place(const Vec3& position, const Quat& rotation, const Vec3& scale,
                               const Vec3& center, const Vec3& size) {
    const Axes a = AxesOf(rotation);
    const float ox = center.x * scale.x, oy = center.y * scale.y, oz = center.z * scale.z;
    return Store(a, position.x + a.x.x * ox + a.y.x * oy + a.z.x * oz,
                 position.y + a.x.y * ox + a.y.y * oy + a.z.y * oz,
                 position.z + a.x.z * ox + a.y.z * oy + a.z.z * oz,
                 std::fabs(0.5f * size.x * scale.x), std::fabs(0.5f * size.y * scale.y),
                 std::fabs(0.5f * size.z * scale.z));
}

inline Aabb OrientedBox::Place(const Mat4& world, const Quat& rotation, const Vec3& center,
                               const Vec3& size) {
    const Axes a = AxesOf(rotation);
    const float* m = world.m;
    const float sx = m[0] * a.x.x + m[1] * a.x.y + m[2] * a.x.z;
    const float sy = m[4] * a.y.x + m[5] * a.y.y + m[6] * a.y.z;
    const float sz = m[8] * a.z.x + m[9] * a.z.y + m[10] * a.z.z;
    return Store(a, m[0] * center.x + m[4] * center.y + m[8] * center.z + m[12],
                 m[1] * center.x + m[5] * center.y + m[9] * center.z + m[13],
                 m[2] * center.x + m[6] * center.y + m[10] * center.z + m[14],
                 std::fabs(0.5f * size.x * sx), std::fabs(0.5f * size.y * sy),
                 std::fabs(0.5f * size.z * sz));
}

}  // namespace korvex
