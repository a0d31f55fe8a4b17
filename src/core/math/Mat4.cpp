/*
 * Builds object, camera and projection transforms and applies them to points and directions. View
 * takes its rotation from Trs, then overwrites the translation. The product applies its right
 * operand first, so projection * view * object maps object space to clip space.
 */
#include "core/math/Mat4.h"

#include <cmath>

#include "core/math/Mathf.h"

namespace korvex {

Mat4 Mat4::Trs(const Vec3& t, const Quat& r, const Vec3& s) {
    Vec3 xAxis = r * Vec3{s.x, 0, 0};
    Vec3 yAxis = r * Vec3{0, s.y, 0};
    Vec3 zAxis = r * Vec3{0, 0, s.z};
    Mat4 out;
    out.m[0] = xAxis.x;
    out.m[1] = xAxis.y;
    out.m[2] = xAxis.z;
    out.m[3] = 0;
    out.m[4] = yAxis.x;
    out.m[5] = yAxis.y;
    out.m[6] = yAxis.z;
    out.m[7] = 0;
    out.m[8] = zAxis.x;
    out.m[9] = zAxis.y;
    out.m[10] = zAxis.z;
    out.m[11] = 0;
    out.m[12] = t.x;
    out.m[13] = t.y;
    out.m[14] = t.z;
    out.m[15] = 1;
    return out;
}

Mat4 Mat4::Perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    // Half the field of view in radians: 90 degrees gives tan(45) = 1, so f is 1.
    float f = 1.0f / Mathf::Tan(fovYDeg * 3.14159265358979323846f / 360.0f);
    Mat4 out;
    for (float& v : out.m)
        v = 0;
    out.m[0] = f / aspect;
    out.m[5] = f;
    // View space looks along +Z; clip w = z.
    out.m[10] = (farZ + nearZ) / (farZ - nearZ);
    out.m[11] = 1;
    // With w = z, z = nearZ gives -nearZ / nearZ = -1 and z = farZ gives 1.
    out.m[14] = -2 * farZ * nearZ / (farZ - nearZ);
    return out;
}

Mat4 Mat4::Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
    // The identity start leaves m[15] at 1, so w stays 1.
    Mat4 out;
    out.m[0] = 2 / (right - left);
    out.m[5] = 2 / (top - bottom);
    out.m[10] = 2 / (farZ - nearZ);
    out.m[12] = -(right + left) / (right - left);
    out.m[13] = -(top + bottom) / (top - bottom);
    out.m[14] = -(farZ + nearZ) / (farZ - nearZ);
    return out;
}

Mat4 Mat4::View(const Vec3& position, const Quat& rotation) {
    Quat inv = rotation.Inverse();
    Mat4 r = Trs(Vec3::Zero(), inv, Vec3::One());
    // Undoing the camera gives inv * (p - position), so the translation is the negated position,
    // rotated.
    Vec3 t = inv * (-position);
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + r] * o.m[c * 4 + k];
            out.m[c * 4 + r] = sum;
        }
    }
    return out;
}

Vec3 Mat4::MultiplyPoint(const Vec3& p) const {
    // The bottom row is ignored: with no divide by w, a perspective matrix does not yield
    // normalised coordinates here.
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::MultiplyVector(const Vec3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

}  // namespace korvex
