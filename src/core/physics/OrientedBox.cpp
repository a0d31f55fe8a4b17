/*
 * Tests two oriented boxes for overlap by looking for a separating axis: one along which the
 * centres lie further apart than the reaches of both boxes added together. Pairs that both stand
 * upright take a shorter test; others go through up to fifteen axes, stopping at the first that
 * separates. Box axes must be unit length and perpendicular, since projections are compared
 * directly with half extents.
 */
#include "core/physics/OrientedBox.h"

#include <cmath>


namespace korvex {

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
    // How far b's sides lean along a's. With b turned 45 degrees and half extents of 1, its reach
    // along a's x is 0.707 + 0.707 = 1.414.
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
    // r holds b's axes expressed in a's frame, so the tests below need only a's half extents, b's
    // half extents and tl.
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
    // The nine cross products of an edge of a with an edge of b. Axis i of a and axis j of b are
    // perpendicular to their product and add no reach, leaving two extents per box. The product is
    // not normalised, but distance and reaches scale alike.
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
