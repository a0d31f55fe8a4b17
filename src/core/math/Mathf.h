#pragma once

#include "core/math/Vec3.h"

namespace korvex::Mathf {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kInfinity = __builtin_inff();

constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

// t wrapped into [0, length).
float Repeat(float t, float length);
// Triangle wave rising from 0 to length over one length and back over the next.
float PingPong(float t, float length);
// Trigonometry (radians) and hypot of floats, worked out by the engine in double rather than
// by the C library: the C libraries' float functions differ in their last bits, and a run must
// give the same bits wherever it plays. Within one unit in the last place of the exact result.
float Sin(float x);
float Cos(float x);
void SinCos(float x, float& s, float& c);
float Tan(float x);
float Asin(float x);
float Acos(float x);
float Atan2(float y, float x);
float Hypot(float x, float y);

// An angle in degrees mapped to [0, 360).
float NormalizeAngle(float degrees);
// Shortest signed difference target - current, in (-180, 180].
float DeltaAngle(float current, float target);
// current + DeltaAngle(current, target) * t with t clamped to 0..1; not normalised.
float LerpAngle(float current, float target, float t);
float MoveTowards(float current, float target, float maxStep);

// Critically damped smoothing toward target; velocity is carried between calls.
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed = kInfinity);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);

}  // namespace korvex::Mathf
