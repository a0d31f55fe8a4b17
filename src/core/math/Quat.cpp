/*
 * Builds, blends and reads back rotations held as quaternions. AngleAxis and LookRotation fall
 * back to identity when given a near-zero direction. RotateTowards measures the gap with Angle and
 * steps through SlerpUnclamped, which renormalises its result. EulerAngles collects three
 * EulerAngle calls, whose matrix formulas assume a unit quaternion.
 */
#include "core/math/Quat.h"

#include <algorithm>
#include <cmath>

#include "core/math/Mathf.h"

namespace korvex {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
}  // namespace

Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
    Vec3 n = axis.Normalized();
    if (n == Vec3::Zero()) return Identity();
    float half = degrees * kDegToRad * 0.5f;
    float s = Mathf::Sin(half);
    return {n.x * s, n.y * s, n.z * s, Mathf::Cos(half)};
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = forward.Normalized();
    if (f == Vec3::Zero()) return Identity();
    Vec3 r = Vec3::Cross(up, f).Normalized();
    if (r == Vec3::Zero()) {
        // Looking straight along the up hint: any right vector perpendicular to f works.
        r = Vec3::Cross(std::fabs(f.x) < 0.9f ? Vec3::Right() : Vec3::Forward(), f).Normalized();
        // Still perpendicular to f, a quarter turn further about it: looking straight up, r
        // becomes (-1, 0, 0) and u (0, 0, 1).
        r = Vec3::Cross(r, f).Normalized();
    }
    Vec3 u = Vec3::Cross(f, r);
    // Columns r, u, f of the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times the component it takes from the diagonal, picking one that
    // is well away from zero. A half turn about Y has trace -1 and m11 = 1, so the third branch
    // gives s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::SlerpUnclamped(const Quat& a, const Quat& b, float t) {
    float d = Dot(a, b);
    Quat c = b;
    // q and -q are the same rotation; flipping b's sign makes the blend take the shorter arc.
    if (d < 0) {
        d = -d;
        c = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa, wb;
    // Nearly equal rotations have sin(theta) close to 0, so linear weights replace the division by
    // it.
    if (d > 0.9995f) {
        wa = 1 - t;
        wb = t;
    } else {
        float theta = Mathf::Acos(std::min(d, 1.0f));
        float s = Mathf::Sin(theta);
        wa = Mathf::Sin((1 - t) * theta) / s;
        wb = Mathf::Sin(t * theta) / s;
    }
    return Quat{a.x * wa + c.x * wb, a.y * wa + c.y * wb, a.z * wa + c.z * wb, a.w * wa + c.w * wb}
        .Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& b, float t) {
    // The negated test also sends a NaN fraction to a.
    if (!(t > 0)) return a;
    if (t >= 1) return b;
    return SlerpUnclamped(a, b, t);
}

float Quat::Angle(const Quat& a, const Quat& b) {
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // The dot product is the cosine of half the turn, hence the doubling. Turns under roughly 0.04
    // degrees read as exactly 0, which makes RotateTowards snap to its target.
    return d > 0.9999999f ? 0.0f : 2.0f * Mathf::Acos(d) * kRadToDeg;
}

Quat Quat::RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Returning at angle 0 also keeps the division below defined; 30 of 90 degrees gives a
    // fraction of 1/3.
    if (angle == 0 || maxDegrees >= angle) return to;
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

Quat Quat::Normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (!(n > 1e-12f)) return Identity();
    const float inverse = 1.0f / n;
    return {x * inverse, y * inverse, z * inverse, w * inverse};
}

Vec3 Quat::EulerAngles() const {
    return {EulerAngle(0), EulerAngle(1), EulerAngle(2)};
}

float Quat::EulerAngle(int axis) const {
    const float m12 = 2 * (y * z - w * x);
    // This is the sine of the pitch; rounding may push it past 1, where Asin returns NaN.
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    const bool pitchedStraight = std::fabs(sx) >= 0.99999f;
    float radians = 0;
    // A car's parts mostly turn about one axis: the other angles come out 0 without the cost.
    if (axis == 0) {
        if (pitchedStraight) {
            radians = sx > 0 ? 1.5707963267948966f : -1.5707963267948966f;
        } else if (sx != 0) {
            radians = Mathf::Asin(sx);
        }
    } else if (axis == 1) {
        if (pitchedStraight) {
            // Pitched straight up or down: the roll is folded into the yaw.
            const float m20 = 2 * (x * z - w * y);
            const float m00 = 1 - 2 * (y * y + z * z);
            radians = Mathf::Atan2(-m20, m00);
        } else {
            const float m02 = 2 * (x * z + w * y);
            const float m22 = 1 - 2 * (x * x + y * y);
            // Skipped only when the yaw is plainly 0. A half turn also has m02 = 0, but its m22 is
            // -1, so it still needs Atan2 to give 180.
            if (m02 != 0 || !(m22 > 0)) radians = Mathf::Atan2(m02, m22);
        }
    } else if (!pitchedStraight) {
        const float m10 = 2 * (x * y + w * z);
        const float m11 = 1 - 2 * (x * x + z * z);
        if (m10 != 0 || !(m11 > 0)) radians = Mathf::Atan2(m10, m11);
    }
    return Mathf::NormalizeAngle(radians * kRadToDeg);
}

}  // namespace korvex
