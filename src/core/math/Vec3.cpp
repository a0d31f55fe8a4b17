/*
 * Measures angles between vectors and steps a point toward a target.
 */
#include "core/math/Vec3.h"

#include <algorithm>

#include "core/math/Mathf.h"

namespace korvex {

float Vec3::CosAngle(const Vec3& a, const Vec3& b) {
    float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    if (denom < 1e-15f) return 1;
    // Rounding can carry the quotient just past 1, where Acos returns NaN.
    return std::clamp(Dot(a, b) / denom, -1.0f, 1.0f);
}

float Vec3::Angle(const Vec3& a, const Vec3& b) {
    return Mathf::Acos(CosAngle(a, b)) * (180.0f / 3.14159265358979323846f);
}

Vec3 Vec3::MoveTowards(const Vec3& current, const Vec3& target, float maxStep) {
    Vec3 d = target - current;
    float dist = d.Magnitude();
    // The zero test matters for a negative maxStep, which would otherwise reach the division.
    if (dist <= maxStep || dist == 0) return target;
    return current + d / dist * maxStep;
}

}  // namespace korvex
