#pragma once

#include <cmath>
#include <ostream>

#include "core/math/Mathf.h"
#include "core/math/Vec3.h"

namespace korvex {

// Unit quaternion (x, y, z, w). Euler angles are degrees applied Z, then X, then Y, so a
// positive yaw turns clockwise seen from above (forward toward +X).
struct Quat {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    static Quat AngleAxis(float degrees, const Vec3& axis);
    // Inline: every car part of every frame comes through here.
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        // AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward), multiplied out.
        float sx, cx, sy, cy, sz, cz;
        HalfSinCos(xDeg, sx, cx);
        HalfSinCos(yDeg, sy, cy);
        HalfSinCos(zDeg, sz, cz);
        return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz,
                cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz};
    }
    static Quat Euler(const Vec3& deg) { return Euler(deg.x, deg.y, deg.z); }
    // Rotation whose forward axis points along `forward`, with `up` as the up hint.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());
    // Spherical interpolation the short way round; fraction clamped to 0..1, so t >= 1 gives b.
    static Quat Slerp(const Quat& a, const Quat& b, float t);
    static Quat SlerpUnclamped(const Quat& a, const Quat& b, float t);
    // Turns from `from` toward `to` by at most maxDegrees.
    static Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
    // Angle in degrees between two rotations, 0..180.
    static float Angle(const Quat& a, const Quat& b);
    static constexpr float Dot(const Quat& a, const Quat& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }

    // Euler angles read back, each normalised to [0, 360).
    Vec3 EulerAngles() const;
    // One of them (0 x, 1 y, 2 z), without the cost of the others.
    float EulerAngle(int axis) const;
    Quat Inverse() const { return {-x, -y, -z, w}; }
    // The same direction at unit length; the zero quaternion has no direction and gives identity.
    Quat Normalized() const;

    constexpr Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Inline: every move of every car comes through here.
    constexpr Vec3 operator*(const Vec3& v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        const Vec3 q{x, y, z};
        const Vec3 t = Vec3::Cross(q, v) * 2.0f;
        return v + t * w + Vec3::Cross(q, t);
    }
    constexpr bool operator==(const Quat&) const = default;

private:
    // Sine and cosine of half an angle in degrees; most angles of a car's parts are 0.
    static void HalfSinCos(float degrees, float& s, float& c) {
        if (degrees == 0) {
            s = 0;
            c = 1;
            return;
        }
        const float half = degrees * (3.14159265358979323846f / 180.0f) * 0.5f;
        Mathf::SinCos(half, s, c);
    }
};

inline std::ostream& operator<<(std::ostream& os, const Quat& q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace korvex
