#include "core/physics/OrientedBox.h"

#include <cmath>

#include "core/math/Mat4.h"

namespace korvex {

namespace {

// Columns of the rotation matrix of a unit quaternion.
void Axes(const Quat& q, Vec3 (&axis)[3]) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    axis[0] = {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)};
    axis[1] = {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)};
    axis[2] = {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
}

Vec3 Abs(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Bounds from values still in registers: reading back the stored box would stall the loads.
Aabb BoundsOf(const Vec3& centre, const Vec3 (&axis)[3], const Vec3& half) {
    const Vec3 ext = Abs(axis[0]) * half.x + Abs(axis[1]) * half.y + Abs(axis[2]) * half.z;
    return {centre - ext, centre + ext};
}

}  // namespace

Aabb OrientedBox::Place(const Vec3& position, const Quat& rotation, const Vec3& scale,
                        const Vec3& center, const Vec3& size) {
    Vec3 a[3];
    Axes(rotation, a);
    const Vec3 c = position + a[0] * (center.x * scale.x) + a[1] * (center.y * scale.y) +
                   a[2] * (center.z * scale.z);
    const Vec3 h = Abs(Vec3{size.x * scale.x, size.y * scale.y, size.z * scale.z} * 0.5f);
    centre = c;
    axis[0] = a[0];
    axis[1] = a[1];
    axis[2] = a[2];
    half = h;
    return BoundsOf(c, a, h);
}

Aabb OrientedBox::Place(const Mat4& world, const Quat& rotation, const Vec3& center,
                        const Vec3& size) {
    Vec3 a[3];
    Axes(rotation, a);
    const Vec3 h = Abs(Vec3{size.x * Vec3::Dot(world.Column(0), a[0]),
                            size.y * Vec3::Dot(world.Column(1), a[1]),
                            size.z * Vec3::Dot(world.Column(2), a[2])} *
                       0.5f);
    const Vec3 c = world.MultiplyPoint(center);
    centre = c;
    axis[0] = a[0];
    axis[1] = a[1];
    axis[2] = a[2];
    half = h;
    return BoundsOf(c, a, h);
}

Aabb OrientedBox::Bounds() const {
    return BoundsOf(centre, axis, half);
}

bool OrientedBox::Overlap(const OrientedBox& a, const OrientedBox& b) {
    Vec3 t = b.centre - a.centre;
    float ra, rb;
    float r[3][3], absR[3][3];
    // Keeps near-parallel edge pairs from producing a false separating axis.
    const float eps = 1e-6f;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Vec3::Dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::fabs(r[i][j]) + eps;
        }
    }
    float ah[3] = {a.half.x, a.half.y, a.half.z};
    float bh[3] = {b.half.x, b.half.y, b.half.z};
    float tl[3] = {Vec3::Dot(t, a.axis[0]), Vec3::Dot(t, a.axis[1]), Vec3::Dot(t, a.axis[2])};
    for (int i = 0; i < 3; ++i) {
        ra = ah[i];
        rb = bh[0] * absR[i][0] + bh[1] * absR[i][1] + bh[2] * absR[i][2];
        if (std::fabs(tl[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        ra = ah[0] * absR[0][j] + ah[1] * absR[1][j] + ah[2] * absR[2][j];
        rb = bh[j];
        float tj = tl[0] * r[0][j] + tl[1] * r[1][j] + tl[2] * r[2][j];
        if (std::fabs(tj) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            ra = ah[i1] * absR[i2][j] + ah[i2] * absR[i1][j];
            rb = bh[j1] * absR[i][j2] + bh[j2] * absR[i][j1];
            float d = tl[i2] * r[i1][j] - tl[i1] * r[i2][j];
            if (std::fabs(d) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace korvex
