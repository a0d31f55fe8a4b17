#pragma once

#include "core/math/Quat.h"
#include "core/math/Vec3.h"

namespace korvex {

// Column-major 4x4 affine/projective matrix (m[col * 4 + row]), as the GPU expects.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    static Mat4 Trs(const Vec3& t, const Quat& r, const Vec3& s);
    // Perspective for a left-handed view (camera looks along +Z), depth mapped to -1..1.
    static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    static Mat4 Orthographic(float left, float right, float bottom, float top, float nearZ,
                             float farZ);
    // World-to-view for a camera at `position` with rotation `rotation` (no scale).
    static Mat4 View(const Vec3& position, const Quat& rotation);

    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(const Vec3& p) const;
    Vec3 MultiplyVector(const Vec3& v) const;
    Vec3 Translation() const { return {m[12], m[13], m[14]}; }
    Vec3 Column(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2]}; }
};

}  // namespace korvex
