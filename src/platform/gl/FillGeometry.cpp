/*
 * Turns a fill amount into a triangle list, three points per triangle, in the unit square with y
 * pointing down. Unfilled images give the full square, and an amount of 0 or less gives an empty
 * list.
 */
#include "platform/gl/FillGeometry.h"

#include <algorithm>
#include <cmath>

namespace korvex {

namespace {
constexpr float kPi = 3.14159265358979323846f;

void AddRect(std::vector<Vec2>& out, float x0, float y0, float x1, float y1) {
    out.insert(out.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
}

// Where a ray from the centre, `degrees` clockwise from straight down, leaves the square.
Vec2 Boundary(float degrees) {
    float a = degrees * kPi / 180.0f;
    Vec2 d{-std::sin(a), std::cos(a)};
    // Dividing by the larger component stretches the ray exactly to a side: 0 degrees gives (0.5,
    // 1), 45 the bottom-left corner (0, 1), and 90 gives (0, 0.5).
    float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
    return {0.5f + d.x * t, 0.5f + d.y * t};
}
}  // namespace

std::vector<Vec2> FillGeometry::Triangles(const Image& image) {
    return Triangles(image.filled, image.fillMethod, image.fillAmount);
}

std::vector<Vec2> FillGeometry::Triangles(bool filled, Image::FillMethod method, float amount) {
    std::vector<Vec2> out;
    if (!filled) {
        AddRect(out, 0, 0, 1, 1);
        return out;
    }
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0) return out;
    switch (method) {
        case Image::FillMethod::Horizontal:
            AddRect(out, 0, 0, amount, 1);
            break;
        case Image::FillMethod::Vertical:
            AddRect(out, 0, 1 - amount, 1, 1);
            break;
        case Image::FillMethod::Radial360: {
            // A fan from the centre through every corner the sweep passes.
            float end = amount * 360.0f;
            std::vector<float> angles{0};
            for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
                // Corners need their own points, or a triangle would cut straight across them.
                // Half full ends at 180, so the angles are 0, 45, 135, 180 and make three
                // triangles. The strict comparison avoids an empty triangle when the sweep ends on
                // a corner.
                if (corner < end) angles.push_back(corner);
            }
            angles.push_back(end);
            const Vec2 centre{0.5f, 0.5f};
            for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
                out.insert(out.end(), {centre, Boundary(angles[i]), Boundary(angles[i + 1])});
            }
            break;
        }
    }
    return out;
}

}  // namespace korvex
