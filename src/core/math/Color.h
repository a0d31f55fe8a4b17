/*
 * A plain RGBA value usable in constant expressions; construction does not clamp the channels.
 */
#pragma once

#include <ostream>

namespace korvex {

// RGBA, each channel 0..1.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    constexpr bool operator==(const Color&) const = default;

    // Linear interpolation with the fraction clamped to 0..1.
    static constexpr Color Lerp(const Color& a, const Color& b, float t) {
        // A NaN fraction fails both comparisons and makes every channel NaN.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        // Alpha is blended like the other channels, without premultiplying: halfway from opaque
        // red to Clear() is (0.5, 0, 0, 0.5), a darker red.
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

inline std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace korvex
