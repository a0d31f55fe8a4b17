#include "core/physics/OrientedBox.h"

#include <cmath>

#include "core/math/Mat4.h"

namespace korvex {

namespace {

// The math below keeps to named scalars and stores each float once: arrays and small vectors
// went through the stack, where wide loads waited on the narrow stores before them.
struct Axes {
    Vec3 x, y, z;  // the columns of the rotation matrix of a unit quaternion
};

Axes AxesOf(const Quat& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)},
            {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)},
            {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)}};
}

// Stores the box and returns its bounds.
Aabb Store(OrientedBox& box, const Axes& a, float cx, float cy, float cz, float hx, float hy,
           float hz) {
    const float ex = std::fabs(a.x.x) * hx + std::fabs(a.y.x) * hy + std::fabs(a.z.x) * hz;
    const float ey = std::fabs(a.x.y) * hx + std::fabs(a.y.y) * hy + std::fabs(a.z.y) * hz;
    const float ez = std::fabs(a.x.z) * hx + std::fabs(a.y.z) * hy + std::fabs(a.z.z) * hz;
    box.centre = {cx, cy, cz};
    box.axis[0] = a.x;
    box.axis[1] = a.y;
    box.axis[2] = a.z;
    box.half = {hx, hy, hz};
    return {{cx - ex, cy - ey, cz - ez}, {cx + ex, cy + ey, cz + ez}};
}

}  // namespace

Aabb OrientedBox::Place(const Vec3& position, const Quat& rotation, const Vec3& scale,
                        const Vec3& center, const Vec3& size) {
    const Axes a = AxesOf(rotation);
    const float ox = center.x * scale.x, oy = center.y * scale.y, oz = center.z * scale.z;
    return Store(*this, a, position.x + a.x.x * ox + a.y.x * oy + a.z.x * oz,
                 position.y + a.x.y * ox + a.y.y * oy + a.z.y * oz,
                 position.z + a.x.z * ox + a.y.z * oy + a.z.z * oz,
                 std::fabs(0.5f * size.x * scale.x), std::fabs(0.5f * size.y * scale.y),
                 std::fabs(0.5f * size.z * scale.z));
}

Aabb OrientedBox::Place(const Mat4& world, const Quat& rotation, const Vec3& center,
                        const Vec3& size) {
    const Axes a = AxesOf(rotation);
    const float* m = world.m;
    const float sx = m[0] * a.x.x + m[1] * a.x.y + m[2] * a.x.z;
    const float sy = m[4] * a.y.x + m[5] * a.y.y + m[6] * a.y.z;
    const float sz = m[8] * a.z.x + m[9] * a.z.y + m[10] * a.z.z;
    return Store(*this, a, m[0] * center.x + m[4] * center.y + m[8] * center.z + m[12],
                 m[1] * center.x + m[5] * center.y + m[9] * center.z + m[13],
                 m[2] * center.x + m[6] * center.y + m[10] * center.z + m[14],
                 std::fabs(0.5f * size.x * sx), std::fabs(0.5f * size.y * sy),
                 std::fabs(0.5f * size.z * sz));
}

namespace {

bool Upright(const OrientedBox& b) {
    return b.axis[1].x == 0 && b.axis[1].y == 1 && b.axis[1].z == 0;
}

// Two boxes turned about the up axis only (most of an arena): the up axis and the four side
// faces separate them if anything does.
bool OverlapUpright(const OrientedBox& a, const OrientedBox& b) {
    const float tx = b.centre.x - a.centre.x, tz = b.centre.z - a.centre.z;
    if (std::fabs(b.centre.y - a.centre.y) > a.half.y + b.half.y) return false;
    const Vec3 &ax = a.axis[0], &az = a.axis[2], &bx = b.axis[0], &bz = b.axis[2];
    const float xx = std::fabs(ax.x * bx.x + ax.z * bx.z),
                xz = std::fabs(ax.x * bz.x + ax.z * bz.z);
    const float zx = std::fabs(az.x * bx.x + az.z * bx.z),
                zz = std::fabs(az.x * bz.x + az.z * bz.z);
    if (std::fabs(tx * ax.x + tz * ax.z) > a.half.x + b.half.x * xx + b.half.z * xz) return false;
    if (std::fabs(tx * az.x + tz * az.z) > a.half.z + b.half.x * zx + b.half.z * zz) return false;
    if (std::fabs(tx * bx.x + tz * bx.z) > b.half.x + a.half.x * xx + a.half.z * zx) return false;
    return std::fabs(tx * bz.x + tz * bz.z) <= b.half.z + a.half.x * xz + a.half.z * zz;
}

}  // namespace

bool OrientedBox::Overlap(const OrientedBox& a, const OrientedBox& b) {
    if (Upright(a) && Upright(b)) return OverlapUpright(a, b);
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
