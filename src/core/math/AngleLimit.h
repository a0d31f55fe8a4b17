#pragma once

#include "core/math/Vec3.h"

namespace korvex {

// Whether the angle between two directions exceeds a fixed one, exactly as
// `Vec3::Angle(a, b) > degrees` tells it, but with the arc cosine taken only where the cosines
// lie too close together to decide.
class AngleLimit {
public:
    explicit AngleLimit(float degrees);

    float Degrees() const { return degrees_; }
    bool ExceededBy(const Vec3& a, const Vec3& b) const;

private:
    float degrees_;
    float cos_;  // NaN where the cosine cannot decide (outside 0..180): always the angle
};

}  // namespace korvex
