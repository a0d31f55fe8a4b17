#include "core/math/AngleLimit.h"

#include <cmath>
#include <limits>

#include "core/math/Mathf.h"

namespace korvex {

namespace {
// The arc cosine's slope is at least 1 in magnitude, so a cosine this far from the limit's lies
// at least this many radians from it in angle: far more than the rounding of the arc cosine and
// of the conversion to degrees, which cannot carry the angle across the limit.
constexpr float kMargin = 1e-4f;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}  // namespace

AngleLimit::AngleLimit(float degrees)
    : degrees_(degrees),
      cos_(degrees >= 0 && degrees <= 180 ? Mathf::Cos(degrees * kDegToRad)
                                          : std::numeric_limits<float>::quiet_NaN()) {}

bool AngleLimit::ExceededBy(const Vec3& a, const Vec3& b) const {
    const float c = Vec3::CosAngle(a, b);
    if (c < cos_ - kMargin) return true;
    if (c > cos_ + kMargin) return false;
    return Vec3::Angle(a, b) > degrees_;
}

}  // namespace korvex
