#include "core/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvex::Mathf {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kQuarterPi = 0.7853981633974483;
// Pi/2 in two parts for the reduction: the first has 33 bits, so k * kHalfPiHigh is exact.
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
constexpr double kTwoOverPi = 0.6366197723675814;
// Beyond this the two-part reduction loses its accuracy; such angles are folded by fmod (exact,
// so still the same everywhere) and lose precision, as angles that large have.
constexpr double kLargeAngle = 1048576.0;

// sin and cos of r in [-pi/4, pi/4] by their Taylor series, to 1e-11 of the result: far
// below a float's last place.
double SinSeries(double r) {
    const double r2 = r * r;
    double p = -1.0 / 39916800.0;  // -1/11!
    p = p * r2 + 1.0 / 362880.0;
    p = p * r2 - 1.0 / 5040.0;
    p = p * r2 + 1.0 / 120.0;
    p = p * r2 - 1.0 / 6.0;
    return r + r * r2 * p;
}

double CosSeries(double r) {
    const double r2 = r * r;
    double p = 1.0 / 479001600.0;  // 1/12!
    p = p * r2 - 1.0 / 3628800.0;
    p = p * r2 + 1.0 / 40320.0;
    p = p * r2 - 1.0 / 720.0;
    p = p * r2 + 1.0 / 24.0;
    p = p * r2 - 0.5;
    return 1.0 + r2 * p;
}

// Sine and cosine of a finite x.
void SinCosOf(double x, double& s, double& c) {
    if (x == 0) {  // the reduction would lose the sign of -0
        s = x;
        c = 1;
        return;
    }
    if (std::fabs(x) >= kLargeAngle) x = std::fmod(x, 2 * kPi);
    const double k = std::nearbyint(x * kTwoOverPi);
    const double r = (x - k * kHalfPiHigh) - k * kHalfPiLow;
    const double sr = SinSeries(r);
    const double cr = CosSeries(r);
    switch (static_cast<long long>(k) & 3) {
        case 0:
            s = sr;
            c = cr;
            break;
        case 1:
            s = cr;
            c = -sr;
            break;
        case 2:
            s = -sr;
            c = -cr;
            break;
        default:
            s = -cr;
            c = sr;
            break;
    }
}

// atan of t in [0, 1]: above tan(pi/8) by atan(t) = pi/4 + atan((t - 1) / (t + 1)), then halved
// once more (atan(t) = 2 atan(t / (1 + sqrt(1 + t^2)))) to |t| <= tan(pi/16) for the series.
double AtanUnit(double t) {
    double base = 0;
    if (t > 0.41421356237309503) {
        base = kQuarterPi;
        t = (t - 1) / (t + 1);
    }
    t = t / (1 + std::sqrt(1 + t * t));
    // |t| <= tan(pi/16): the series to t^17 is within 1e-12 of the result.
    const double t2 = t * t;
    double p = 1.0 / 17;
    p = p * t2 - 1.0 / 15;
    p = p * t2 + 1.0 / 13;
    p = p * t2 - 1.0 / 11;
    p = p * t2 + 1.0 / 9;
    p = p * t2 - 1.0 / 7;
    p = p * t2 + 1.0 / 5;
    p = p * t2 - 1.0 / 3;
    return base + 2 * (t + t * t2 * p);
}

// atan2 of doubles, as the C library defines it for zeros, infinities and NaN.
double Atan2Of(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    double a;
    if (std::isinf(ax) && std::isinf(ay)) {
        a = kQuarterPi;
    } else if (ay == 0 || std::isinf(ax)) {
        a = 0;
    } else if (ax == 0 || std::isinf(ay)) {
        a = kHalfPi;
    } else if (ay <= ax) {
        a = AtanUnit(ay / ax);
    } else {
        a = kHalfPi - AtanUnit(ax / ay);
    }
    if (std::signbit(x)) a = kPi - a;
    return std::copysign(a, y);
}

}  // namespace

float Sin(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    double s, c;
    SinCosOf(x, s, c);
    return static_cast<float>(s);
}

float Cos(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    double s, c;
    SinCosOf(x, s, c);
    return static_cast<float>(c);
}

void SinCos(float x, float& s, float& c) {
    if (!std::isfinite(x)) {
        s = c = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    double sd, cd;
    SinCosOf(x, sd, cd);
    s = static_cast<float>(sd);
    c = static_cast<float>(cd);
}

float Tan(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    double s, c;
    SinCosOf(x, s, c);
    return static_cast<float>(s / c);
}

float Asin(float x) {
    const double u = x;
    if (!(std::fabs(u) <= 1)) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(Atan2Of(u, std::sqrt((1 - u) * (1 + u))));
}

float Acos(float x) {
    const double u = x;
    if (!(std::fabs(u) <= 1)) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(Atan2Of(std::sqrt((1 - u) * (1 + u)), u));
}

float Atan2(float y, float x) {
    return static_cast<float>(Atan2Of(y, x));
}

float Hypot(float x, float y) {
    if (std::isinf(x) || std::isinf(y)) return std::numeric_limits<float>::infinity();
    const double dx = x;
    const double dy = y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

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
