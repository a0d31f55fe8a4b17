#include "content/CarShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/math/Mathf.h"

namespace korvex::CarShapes {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// One shape as the designer drew it, in the unit box.
struct Design {
    // The side outline of the bodywork, (z, y), convex, going round from the tail's bottom
    // over the nose.
    std::vector<Vec2> side;
    float length = 4.2f, height = 0.75f, width = 2.0f;  // a typical car of the shape, metres
    float bevel = 0.09f;                                // metres, round the side outline
    float taper = 0.03f;                                // the sides lean in toward the top
    // The cabin: its base (rear, front) and its roof (rear, front) along z, the roof's height,
    // the widths at base and roof.
    float baseRear = -0.28f, baseFront = 0.16f, roofRear = -0.2f, roofFront = 0.02f;
    float roofY = 1.25f;
    float baseWidth = 0.86f, roofWidth = 0.7f;
    float headlightLow = 0.0f, headlightHigh = 0.2f;
    float taillightLow = 0.1f, taillightHigh = 0.3f;
    bool lightBar = false;  // one lamp across the whole tail
    // Wheel arches: the wheel's centre height in the unit box.
    float wheelY = -0.26f;
    float wheelRadius = 0.42f;  // metres
};

Design DesignOf(Shape shape) {
    Design d;
    switch (shape) {
        case Shape::Sedan:
            d.side = {{-0.47f, -0.5f}, {0.46f, -0.5f}, {0.5f, -0.3f}, {0.49f, 0.16f},
                      {0.42f, 0.38f},  {0.14f, 0.5f},  {-0.3f, 0.5f}, {-0.44f, 0.43f},
                      {-0.5f, 0.22f},  {-0.5f, -0.3f}};
            break;
        case Shape::Hatch:
            d.length = 3.9f;
            d.side = {{-0.47f, -0.5f}, {0.46f, -0.5f}, {0.5f, -0.3f}, {0.49f, 0.14f},
                      {0.4f, 0.38f},   {0.2f, 0.5f},   {-0.44f, 0.5f}, {-0.5f, 0.36f},
                      {-0.5f, -0.3f}};
            d.baseRear = -0.47f, d.baseFront = 0.22f, d.roofRear = -0.42f, d.roofFront = 0.0f;
            d.roofY = 1.32f;
            d.taillightLow = 0.12f, d.taillightHigh = 0.34f;
            break;
        case Shape::Pickup:
            d.side = {{-0.48f, -0.5f}, {0.46f, -0.5f}, {0.5f, -0.3f}, {0.49f, 0.2f},
                      {0.43f, 0.42f},  {0.26f, 0.5f},  {-0.5f, 0.5f}, {-0.5f, -0.3f}};
            d.baseRear = -0.08f, d.baseFront = 0.24f, d.roofRear = -0.06f, d.roofFront = 0.12f;
            d.roofY = 1.35f;
            d.taillightLow = 0.05f, d.taillightHigh = 0.35f;
            break;
        case Shape::Van:
            d.height = 1.1f;
            d.side = {{-0.48f, -0.5f}, {0.46f, -0.5f}, {0.5f, -0.3f}, {0.49f, 0.1f},
                      {0.42f, 0.36f},  {0.3f, 0.5f},   {-0.48f, 0.5f}, {-0.5f, 0.4f},
                      {-0.5f, -0.3f}};
            d.baseRear = -0.49f, d.baseFront = 0.33f, d.roofRear = -0.49f, d.roofFront = 0.2f;
            d.roofY = 0.98f;
            d.baseWidth = 0.92f, d.roofWidth = 0.84f;
            d.headlightLow = -0.08f, d.headlightHigh = 0.08f;
            d.taillightLow = 0.0f, d.taillightHigh = 0.3f;
            d.wheelY = -0.33f;
            break;
        case Shape::Coupe:
            d.length = 4.1f;
            d.side = {{-0.47f, -0.5f}, {0.46f, -0.5f}, {0.5f, -0.28f}, {0.5f, 0.1f},
                      {0.44f, 0.32f},  {0.1f, 0.5f},   {-0.26f, 0.5f}, {-0.45f, 0.4f},
                      {-0.5f, 0.18f},  {-0.5f, -0.3f}};
            d.baseRear = -0.36f, d.baseFront = 0.12f, d.roofRear = -0.16f, d.roofFront = -0.04f;
            d.roofY = 1.18f;
            d.roofWidth = 0.66f;
            break;
        case Shape::Sport:  // a long-nosed fastback
            d.length = 4.3f, d.height = 0.72f;
            d.side = {{-0.46f, -0.5f}, {0.45f, -0.5f}, {0.5f, -0.32f}, {0.5f, -0.04f},
                      {0.36f, 0.34f},  {0.05f, 0.5f},  {-0.3f, 0.5f},  {-0.47f, 0.38f},
                      {-0.5f, 0.15f},  {-0.5f, -0.32f}};
            d.baseRear = -0.42f, d.baseFront = 0.12f, d.roofRear = -0.14f, d.roofFront = -0.04f;
            d.roofY = 1.1f;
            d.baseWidth = 0.84f, d.roofWidth = 0.62f;
            d.headlightLow = -0.1f, d.headlightHigh = 0.06f;
            d.taillightLow = 0.12f, d.taillightHigh = 0.26f;
            d.lightBar = true;
            break;
        case Shape::HotHatch:
            d.length = 4.1f, d.height = 0.72f;
            d.side = {{-0.47f, -0.5f}, {0.46f, -0.5f}, {0.5f, -0.32f}, {0.5f, 0.04f},
                      {0.4f, 0.34f},   {0.16f, 0.5f},  {-0.42f, 0.5f}, {-0.5f, 0.3f},
                      {-0.5f, -0.32f}};
            d.baseRear = -0.47f, d.baseFront = 0.18f, d.roofRear = -0.4f, d.roofFront = -0.04f;
            d.roofY = 1.2f;
            d.headlightLow = -0.06f, d.headlightHigh = 0.1f;
            d.taillightLow = 0.1f, d.taillightHigh = 0.28f;
            break;
        case Shape::Wedge:  // a low supercar: a knife-edged nose rising to the engine deck
            d.length = 4.5f, d.height = 0.62f, d.width = 2.1f;
            d.side = {{-0.47f, -0.5f}, {0.44f, -0.5f}, {0.5f, -0.36f}, {0.5f, -0.18f},
                      {0.0f, 0.42f},   {-0.3f, 0.5f},  {-0.48f, 0.46f}, {-0.5f, 0.2f},
                      {-0.5f, -0.34f}};
            d.bevel = 0.07f;
            d.baseRear = -0.34f, d.baseFront = 0.26f, d.roofRear = -0.22f, d.roofFront = -0.02f;
            d.roofY = 1.08f;
            d.baseWidth = 0.82f, d.roofWidth = 0.58f;
            d.headlightLow = -0.2f, d.headlightHigh = -0.1f;
            d.taillightLow = 0.14f, d.taillightHigh = 0.28f;
            d.lightBar = true;
            d.wheelY = -0.2f, d.wheelRadius = 0.44f;
            break;
        case Shape::Racer:  // a pointed racer with a low bubble of a cabin
            d.length = 4.7f, d.height = 0.62f, d.width = 2.15f;
            d.side = {{-0.46f, -0.5f}, {0.42f, -0.5f}, {0.5f, -0.4f}, {0.5f, -0.28f},
                      {0.1f, 0.3f},    {-0.2f, 0.5f},  {-0.44f, 0.5f}, {-0.5f, 0.3f},
                      {-0.5f, -0.36f}};
            d.bevel = 0.08f;
            d.taper = 0.06f;
            d.baseRear = -0.3f, d.baseFront = 0.2f, d.roofRear = -0.2f, d.roofFront = -0.04f;
            d.roofY = 1.02f;
            d.baseWidth = 0.7f, d.roofWidth = 0.5f;
            d.headlightLow = -0.3f, d.headlightHigh = -0.2f;
            d.taillightLow = 0.16f, d.taillightHigh = 0.3f;
            d.lightBar = true;
            d.wheelY = -0.16f, d.wheelRadius = 0.46f;
            break;
    }
    return d;
}

// Where a horizontal or vertical line meets the outline: the largest (or smallest) value
// along the other axis. `along` 0 cuts at a given z and reads y, 1 at a given y and reads z.
float Cut(const std::vector<Vec2>& outline, int along, float at, bool largest) {
    float best = largest ? -1e9f : 1e9f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        float a0 = along == 0 ? a.x : a.y, b0 = along == 0 ? b.x : b.y;
        float a1 = along == 0 ? a.y : a.x, b1 = along == 0 ? b.y : b.x;
        if ((at < std::min(a0, b0)) || (at > std::max(a0, b0))) continue;
        float v = std::abs(b0 - a0) < 1e-6f ? (largest ? std::max(a1, b1) : std::min(a1, b1))
                                            : a1 + (b1 - a1) * (at - a0) / (b0 - a0);
        best = largest ? std::max(best, v) : std::min(best, v);
    }
    return best;
}

float Deck(const Design& d, float z) {
    return Cut(d.side, 0, std::clamp(z, -0.5f, 0.5f), true);
}
float Nose(const Design& d, float y) {
    return Cut(d.side, 1, y, true);
}
float Tail(const Design& d, float y) {
    return Cut(d.side, 1, y, false);
}

// The outline moved inward by `metres` all round (in the car's proportions, so the bevel is as
// wide on the roof as on the nose).
std::vector<Vec2> Inset(const Design& d, float metres) {
    const std::size_t n = d.side.size();
    std::vector<Vec2> real(n), out(n);
    for (std::size_t i = 0; i < n; ++i)
        real[i] = {d.side[i].x * d.length, d.side[i].y * d.height};
    auto inward = [&](std::size_t i) {
        Vec2 a = real[i], b = real[(i + 1) % n];
        Vec2 e = b - a;
        // The outline goes round counter-clockwise in (z, y): the left-hand normal points in.
        Vec2 normal{-e.y, e.x};
        float len = std::sqrt(normal.x * normal.x + normal.y * normal.y);
        return Vec2{normal.x / len, normal.y / len};
    };
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 n1 = inward((i + n - 1) % n), n2 = inward(i);
        float k = 1 + n1.x * n2.x + n1.y * n2.y;
        Vec2 q = real[i] + Vec2{(n1.x + n2.x) / k, (n1.y + n2.y) / k} * metres;
        out[i] = {q.x / d.length, q.y / d.height};
    }
    return out;
}

Mesh Hull(const std::vector<Vec3>& points) {
    return Mesh::Hull(points);
}

MeshPtr Share(const char* name, Mesh m) {
    m.name = name;
    return std::make_shared<const Mesh>(std::move(m));
}

// The bodywork: the outline at full size across the middle, bevelled to the inset outline at
// the sides, which lean in toward the top.
Mesh Bodywork(const Design& d) {
    const std::vector<Vec2> inner = Inset(d, d.bevel);
    const float bevelX = d.bevel / d.width;
    std::vector<Vec3> points;
    for (float side : {-1.0f, 1.0f}) {
        for (std::size_t i = 0; i < d.side.size(); ++i) {
            const Vec2 p = d.side[i], q = inner[i];
            const float lean = d.taper * (p.y + 0.5f);
            points.push_back({side * (0.5f - bevelX - lean), p.y, p.x});
            points.push_back({side * (0.5f - d.taper * (q.y + 0.5f)), q.y, q.x});
        }
    }
    return Hull(points);
}

// The bodywork without its bevels, for far away.
Mesh PlainBodywork(const Design& d) {
    std::vector<Vec3> points;
    for (float side : {-1.0f, 1.0f}) {
        for (const Vec2& p : d.side)
            points.push_back({side * (0.5f - d.taper * (p.y + 0.5f)), p.y, p.x});
    }
    return Hull(points);
}

float CabinBase(const Design& d) {
    return std::min(Deck(d, d.baseRear), Deck(d, d.baseFront)) - 0.03f;
}

// The window line: base and roof rectangles of the cabin, pulled in by `in` on every side.
std::vector<Vec3> CabinPoints(const Design& d, float in) {
    const float y0 = CabinBase(d);
    std::vector<Vec3> points;
    for (float side : {-1.0f, 1.0f}) {
        points.push_back({side * (d.baseWidth / 2 - in), y0, d.baseRear + in});
        points.push_back({side * (d.baseWidth / 2 - in), y0, d.baseFront - in});
        points.push_back({side * (d.roofWidth / 2 - in), d.roofY, d.roofRear + in});
        points.push_back({side * (d.roofWidth / 2 - in), d.roofY, d.roofFront - in});
    }
    return points;
}

// A bar of the given half thickness along a to b.
Mesh Bar(Vec3 a, Vec3 b, Vec3 halfSize) {
    std::vector<Vec3> points;
    for (const Vec3& end : {a, b}) {
        for (float sx : {-1.0f, 1.0f}) {
            for (float sy : {-1.0f, 1.0f}) {
                for (float sz : {-1.0f, 1.0f})
                    points.push_back(end + Vec3{sx * halfSize.x, sy * halfSize.y, sz * halfSize.z});
            }
        }
    }
    return Hull(points);
}

// The roof over the windows.
Mesh Roof(const Design& d) {
    const float wr = d.roofWidth / 2;
    std::vector<Vec3> roof;
    for (float side : {-1.0f, 1.0f}) {
        for (float z : {d.roofRear - 0.012f, d.roofFront + 0.012f})
            roof.push_back({side * (wr + 0.014f), d.roofY - 0.07f, z});
        for (float z : {d.roofRear + 0.01f, d.roofFront - 0.01f})
            roof.push_back({side * (wr - 0.02f), d.roofY + 0.05f, z});
    }
    return Hull(roof);
}

// The pillars beside the windows, in the body's paint.
Mesh Pillars(const Design& d) {
    Mesh m;
    const float y0 = CabinBase(d);
    const float wr = d.roofWidth / 2, wb = d.baseWidth / 2;
    for (float side : {-1.0f, 1.0f}) {
        // Front and rear pillars on the cabin's corners, one in the middle of each side.
        m.Append(Bar({side * wb, y0, d.baseFront}, {side * wr, d.roofY, d.roofFront},
                     {0.02f, 0.02f, 0.012f}));
        m.Append(Bar({side * wb, y0, d.baseRear}, {side * wr, d.roofY, d.roofRear},
                     {0.022f, 0.02f, 0.03f}));
        const float mid = (d.baseRear + d.baseFront) / 2, roofMid = (d.roofRear + d.roofFront) / 2;
        m.Append(Bar({side * wb, y0, mid}, {side * wr, d.roofY, roofMid}, {0.014f, 0.02f, 0.01f}));
    }
    return m;
}

// A lamp on the nose (front) or tail from x0 to x1, between heights y0 and y1, following the
// outline's slope.
Mesh Lamp(const Design& d, bool front, float x0, float x1, float y0, float y1,
          float proud = 0.006f) {
    std::vector<Vec3> points;
    // Sampled between the two heights too, so that the lamp follows a bend of the outline.
    for (float y : {y0, y0 + (y1 - y0) / 3, y0 + (y1 - y0) * 2 / 3, y1}) {
        const float z = front ? Nose(d, y) : Tail(d, y);
        const float out = front ? 1.0f : -1.0f;
        for (float x : {x0, x1}) {
            points.push_back({x, y, z - out * 0.02f});
            points.push_back({x, y, z + out * proud});
        }
    }
    return Hull(points);
}

Mesh Headlights(const Design& d) {
    Mesh m;
    for (float side : {-1.0f, 1.0f})
        m.Append(Lamp(d, true, side * 0.2f, side * 0.42f, d.headlightLow, d.headlightHigh));
    return m;
}

Mesh Taillights(const Design& d) {
    Mesh m;
    for (float side : {-1.0f, 1.0f})
        m.Append(Lamp(d, false, side * 0.22f, side * 0.47f, d.taillightLow, d.taillightHigh,
                      0.01f));
    if (d.lightBar) {
        const float mid = (d.taillightLow + d.taillightHigh) / 2;
        m.Append(Lamp(d, false, -0.22f, 0.22f, mid - 0.025f, mid + 0.025f, 0.01f));
    }
    return m;
}

// Bumpers round the nose and tail, the grille, the sills and the arches over the wheels.
Mesh Trim(const Design& d) {
    Mesh m;
    for (bool front : {true, false}) {
        std::vector<Vec3> points;
        const float out = front ? 1.0f : -1.0f;
        for (float y : {-0.48f, -0.2f}) {
            const float z = front ? Nose(d, y) : Tail(d, y);
            for (float side : {-1.0f, 1.0f}) {
                points.push_back({side * 0.505f, y, z - out * 0.05f});
                points.push_back({side * 0.47f, y, z + out * 0.016f});
            }
        }
        m.Append(Hull(points));
    }
    m.Append(Lamp(d, true, -0.17f, 0.17f, d.headlightLow - 0.14f, d.headlightLow - 0.02f));
    // A dark panel round the tail lamps, so that they read on any paint.
    m.Append(Lamp(d, false, -0.49f, 0.49f, d.taillightLow - 0.04f, d.taillightHigh + 0.03f,
                  0.004f));
    for (float side : {-1.0f, 1.0f}) {
        m.Append(Hull({{side * 0.49f, -0.5f, -0.26f}, {side * 0.49f, -0.5f, 0.26f},
                       {side * 0.508f, -0.47f, -0.25f}, {side * 0.508f, -0.47f, 0.25f},
                       {side * 0.508f, -0.36f, -0.25f}, {side * 0.508f, -0.36f, 0.25f},
                       {side * 0.49f, -0.34f, -0.26f}, {side * 0.49f, -0.34f, 0.26f}}));
        // Arches: a half ring's outline a little wider than the wheel, flat against the side.
        const float rz = d.wheelRadius * 1.18f / d.length, ry = d.wheelRadius * 1.18f / d.height;
        for (float wz : {-0.32f, 0.32f}) {
            std::vector<Vec3> arch;
            for (int k = 0; k <= 4; ++k) {
                const float a = kPi * static_cast<float>(k) / 4;
                const float z = wz + rz * Mathf::Cos(a);
                // Never above the bodywork: a low car's arch is cut off at its top.
                const float y = std::min(d.wheelY + ry * Mathf::Sin(a), Deck(d, z) - 0.04f);
                arch.push_back({side * 0.49f, y, z});
                arch.push_back({side * 0.514f, y, z});
            }
            m.Append(Hull(arch));
        }
    }
    return m;
}

// Strips over the top of the bodywork and the roof, `x0` to `x1` across (both sides of the
// middle when `x0` is not 0).
Mesh Stripes(const Design& d, float x0, float x1) {
    Mesh m;
    auto strip = [&](float a0, float a1) {
        // Every upward face of the outline, and the roof.
        for (std::size_t i = 0; i < d.side.size(); ++i) {
            Vec2 a = d.side[i], b = d.side[(i + 1) % d.side.size()];
            Vec2 e = b - a;
            Vec2 up{e.y, -e.x};  // outward
            const float len = std::sqrt(up.x * up.x + up.y * up.y);
            if (len < 1e-5f || up.y / len < 0.3f) continue;
            // Only the stretch outside the cabin shows.
            const Vec2 lift{up.x / len * 0.006f, up.y / len * 0.006f};
            std::vector<Vec3> points;
            for (Vec2 p : {a, b}) {
                for (float x : {a0, a1}) {
                    points.push_back({x, p.y, p.x});
                    points.push_back({x, p.y + lift.y, p.x + lift.x});
                }
            }
            m.Append(Hull(points));
        }
        std::vector<Vec3> roof;
        for (float z : {d.roofRear + 0.01f, d.roofFront - 0.01f}) {
            for (float x : {a0, a1}) {
                roof.push_back({x, d.roofY + 0.05f, z});
                roof.push_back({x, d.roofY + 0.056f, z});
            }
        }
        m.Append(Hull(roof));
    };
    if (x0 == 0) {
        strip(-x1, x1);
    } else {
        strip(-x1, -x0);
        strip(x0, x1);
    }
    return m;
}

// `near` shared, drawing as `far` (or nothing, when null) below `pixels` on screen.
MeshPtr WithFar(const char* name, Mesh near, MeshPtr far, float pixels) {
    near.farMesh = std::move(far);
    near.farBelowPixels = pixels;
    return Share(name, std::move(near));
}

Meshes Build(Shape shape) {
    const Design d = DesignOf(shape);
    Meshes m;
    Mesh body = Bodywork(d);
    body.Append(Roof(d));
    body.Append(Pillars(d));
    Mesh farBody = PlainBodywork(d);
    farBody.Append(Roof(d));
    m.body = WithFar("CarBody", std::move(body), Share("CarBody far", std::move(farBody)), 24);
    m.glass = Share("CarGlass", Hull(CabinPoints(d, 0)));
    Mesh bumpers = Trim(d);
    m.trim = WithFar("CarTrim", std::move(bumpers), nullptr, 14);
    m.headlights = WithFar("CarHeadlights", Headlights(d), nullptr, 8);
    m.taillights = WithFar("CarTaillights", Taillights(d), nullptr, 6);
    m.stripe = WithFar("CarStripe", Stripes(d, 0, 0.09f), nullptr, 10);
    m.twinStripes = WithFar("CarTwinStripes", Stripes(d, 0.06f, 0.13f), nullptr, 10);
    return m;
}

constexpr int kShapes = static_cast<int>(Shape::Racer) + 1;

}  // namespace

const Meshes& Of(Shape shape) {
    static const std::array<Meshes, kShapes> all = [] {
        std::array<Meshes, kShapes> made;
        for (int i = 0; i < kShapes; ++i)
            made[static_cast<std::size_t>(i)] = Build(static_cast<Shape>(i));
        return made;
    }();
    return all[static_cast<std::size_t>(shape)];
}

// A prism of `sides` round y, radius 0.5, its rims cut by `chamfer` (none when 0).
Mesh Drum(int sides, float chamfer) {
    std::vector<Vec3> points;
    for (int k = 0; k < sides; ++k) {
        const float a = 2 * kPi * (static_cast<float>(k) + 0.5f) / static_cast<float>(sides);
        const float c = Mathf::Cos(a), sn = Mathf::Sin(a);
        for (float y : {-0.5f, 0.5f}) {
            points.push_back({0.5f * c, y * (1 - chamfer * 2.6f), 0.5f * sn});
            points.push_back({(0.5f - chamfer) * c, y, (0.5f - chamfer) * sn});
        }
    }
    return Mesh::Hull(points);
}

MeshPtr Tyre() {
    static const MeshPtr mesh = WithFar("CarTyre", Drum(12, 0.06f),
                                        Share("CarTyre far", Drum(7, 0)), 9);
    return mesh;
}

MeshPtr Rim() {
    static const MeshPtr mesh = [] {
        Mesh m;
        constexpr int kSpokes = 5;
        for (float side : {-1.0f, 1.0f}) {
            for (int k = 0; k < kSpokes; ++k) {
                const float a = 2 * kPi * static_cast<float>(k) / kSpokes;
                const Vec3 dir{Mathf::Cos(a), 0, Mathf::Sin(a)}, across{-Mathf::Sin(a), 0, Mathf::Cos(a)};
                std::vector<Vec3> spoke;
                for (float r : {0.0f, 0.36f}) {
                    const float half = r < 0.1f ? 0.06f : 0.04f;
                    for (float y : {0.47f, 0.53f}) {
                        for (float w : {-half, half})
                            spoke.push_back(dir * r + across * w + Vec3{0, side * y, 0});
                    }
                }
                m.Append(Mesh::Hull(spoke));
            }
        }
        return WithFar("CarRim", std::move(m), nullptr, 7);
    }();
    return mesh;
}

float DeckHeight(Shape shape, float z) {
    return Deck(DesignOf(shape), z);
}

float RoofHeight(Shape shape) {
    return DesignOf(shape).roofY + 0.05f;
}

}  // namespace korvex::CarShapes
