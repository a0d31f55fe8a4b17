/*
 * Wrapping, angle and smoothing helpers, with angles in degrees. DeltaAngle wraps through Repeat,
 * and LerpAngle steps along its result. The two SmoothDamp overloads use the same damped spring
 * step and keep no state but the caller's velocity, which must be passed back on the next call.
 */
#include "core/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace korvex::Mathf {

float Repeat(float t, float length) {
    // Floor, unlike truncation, wraps negatives upwards: Repeat(-30, 360) is -30 + 360 = 330.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    float r = Repeat(t, length * 2);
    // For length 3 and t = 4, r is 4 and the result 3 - 1 = 2, on the way down.
    return length - std::fabs(r - length);
}

float NormalizeAngle(float degrees) {
    // Most angles are read back in range already, or are 0 (a part turned about another axis).
    if (degrees > 0.0f && degrees < 360.0f) return degrees;
    if (degrees == 0.0f) return 0.0f;
    // fmod keeps the sign, so -390 becomes -30 here and 330 below.
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f || a == 0.0f) a = 0.0f;  // also folds -0 and rounding up to 360
    return a;
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // A tiny negative difference can round up to 360 in Repeat; it means no turn.
    if (d >= 360.0f) d = 0.0f;
    // From 10 to 350 the wrapped difference is 340, which becomes -20, the shorter way.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float LerpAngle(float current, float target, float t) {
    return current + DeltaAngle(current, target) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxStep) {
    if (std::fabs(target - current) <= maxStep) return target;
    return current + (target > current ? maxStep : -maxStep);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Rational approximation of exp(-x): x = 1 gives 1 / 2.715, about 0.368.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // If change was clamped, the spring pulls towards this nearer goal, which limits the speed.
    float goal = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = goal + (change + temp) * e;
    // True when the step reached or passed the target from either side; velocity then becomes 0,
    // since out equals target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = deltaTime > 0 ? (out - target) / deltaTime : 0;
    }
    return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    float maxChange = maxSpeed * smoothTime;
    float sq = change.SqrMagnitude();
    // Limits the length and keeps the direction; clamping each axis separately would bend the
    // path.
    if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
    Vec3 goal = current - change;
    Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * e;
    Vec3 out = goal + (change + temp) * e;
    // Never overshoot the target.
    if (Vec3::Dot(target - current, out - target) > 0) {
        out = target;
        velocity = Vec3::Zero();
    }
    return out;
}

}  // namespace korvex::Mathf
