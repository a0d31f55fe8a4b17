/*
 * Builds the unit shapes as indexed triangle lists and measures the bounds of a mesh. Round shapes
 * come from a lathe, from flat caps or, for the torus, from a grid of its own; flat-sided ones are
 * put together from quads and triangles. Each builder appends vertices first and then indices
 * offset by the earlier vertex count, so pieces can be combined in one mesh. Make then names the
 * result and freezes it as a shared const mesh. All builders keep the front-face winding described
 * at AddQuad.
 */
#include "core/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "core/math/Mathf.h"

namespace korvex {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;

// Takes the mesh by value and moves it on, so a caller that passes std::move(m) hands over its
// vertex and index arrays without copying them.
MeshPtr Make(std::string name, Mesh m) {
    m.name = std::move(name);
    return std::make_shared<const Mesh>(std::move(m));
}

// Lathe around Y: rings of (radius, y) profile points, smooth normals per ring.
void AddLathe(Mesh& m, const std::vector<Vec2>& profile, int segments) {
    // The profile needs at least two points, since v is divided by the point count less one, and
    // must run from bottom to top for the normals and winding to face outward.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (size_t p = 0; p < profile.size(); ++p) {
        // Normal from the neighbouring profile points.
        Vec2 prev = profile[p == 0 ? 0 : p - 1];
        // The end points have one neighbour only, so they stand in for the missing one and the
        // tangent becomes a one-sided difference.
        Vec2 next = profile[p + 1 < profile.size() ? p + 1 : p];
        Vec2 tangent = next - prev;
        // One vertex more than there are segments: the last lies on the first but carries u = 1
        // instead of 0, so a texture closes at the seam instead of running backwards across the
        // final segment.
        for (int s = 0; s <= segments; ++s) {
            float a = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
            float c = Mathf::Cos(a), sn = Mathf::Sin(a);
            // The profile tangent turned a quarter and swung round Y. A wall going straight up has
            // tangent (0, 1), which gives (c, 0, sn), pointing away from the axis.
            Vec3 n{tangent.y * c, -tangent.x, tangent.y * sn};
            m.vertices.push_back(
                {{profile[p].x * c, profile[p].y, profile[p].x * sn},
                 n.Normalized(),
                 {static_cast<float>(s) / segments, static_cast<float>(p) / (profile.size() - 1)}});
        }
    }
    auto ring = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t p = 0; p + 1 < profile.size(); ++p) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            std::uint32_t a = base + p * ring + s, b = a + 1, c = a + ring, d = c + 1;
            // Here a and b are neighbours on one ring, c and d the points above them. Up crossed
            // with the step round the ring points outward, so a, c, b is a front face.
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    }
}

// A fan round a centre vertex. The rim gets vertices of its own even where it meets a wall,
// because the flat normal here differs from the wall's and sharing would smooth the edge.
void AddCap(Mesh& m, float y, float radius, int segments, bool up) {
    auto centre = static_cast<std::uint32_t>(m.vertices.size());
    Vec3 n{0, up ? 1.0f : -1.0f, 0};
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = kTwoPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({{radius * Mathf::Cos(a), y, radius * Mathf::Sin(a)},
                              n,
                              {0.5f + 0.5f * Mathf::Cos(a), 0.5f + 0.5f * Mathf::Sin(a)}});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        std::uint32_t a = centre + 1 + s, b = a + 1;
        if (up) {
            // The rim angle runs from +X toward +Z, so b must come before a to face +Y; the
            // downward cap takes the opposite order.
            m.indices.insert(m.indices.end(), {centre, b, a});
        } else {
            m.indices.insert(m.indices.end(), {centre, a, b});
        }
    }
}
}  // namespace

// Walks all vertices on each call, as nothing is cached. An empty mesh gives zero rather than the
// huge starting value.
Vec3 Mesh::BoundsMin() const {
    Vec3 r{1e30f, 1e30f, 1e30f};
    for (const auto& v : vertices)
        r = {std::min(r.x, v.position.x), std::min(r.y, v.position.y), std::min(r.z, v.position.z)};
    return vertices.empty() ? Vec3::Zero() : r;
}

Vec3 Mesh::BoundsMax() const {
    Vec3 r{-1e30f, -1e30f, -1e30f};
    for (const auto& v : vertices)
        r = {std::max(r.x, v.position.x), std::max(r.y, v.position.y), std::max(r.z, v.position.z)};
    return vertices.empty() ? Vec3::Zero() : r;
}

// The corners are added as new vertices even when equal ones exist, so adjoining faces can keep
// different normals.
void Mesh::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

// Corners in order around the face so that (b - a) x (c - a) points along the normal
// in this left-handed frame, i.e. clockwise seen from the front.
void Mesh::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal) {
    // The normal is stored as given and not checked against the corner order, so callers must keep
    // the two in agreement. The triangles share the diagonal from a to c; u grows from a to d and
    // v from a to b.
    auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({a, normal, {0, 0}});
    vertices.push_back({b, normal, {0, 1}});
    vertices.push_back({c, normal, {1, 1}});
    vertices.push_back({d, normal, {1, 0}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshPtr Mesh::Box() {
    // The function-local static is built on the first call, once even if threads race for it, and
    // later calls return the same mesh.
    static MeshPtr mesh = [] {
        Mesh m;
        const float h = 0.5f;
        // +X, -X, +Y, -Y, +Z, -Z
        m.AddQuad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
        m.AddQuad({-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
        m.AddQuad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
        m.AddQuad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
        m.AddQuad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
        m.AddQuad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
        return Make("Box", std::move(m));
    }();
    return mesh;
}

MeshPtr Mesh::Plane() {
    static MeshPtr mesh = [] {
        Mesh m;
        m.AddQuad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f},
                  {0, 1, 0});
        return Make("Plane", std::move(m));
    }();
    return mesh;
}

MeshPtr Mesh::Quad() {
    static MeshPtr mesh = [] {
        Mesh m;
        m.AddQuad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0},
                  {0, 0, -1});
        return Make("Quad", std::move(m));
    }();
    return mesh;
}

MeshPtr Mesh::Cylinder() {
    static MeshPtr mesh = [] {
        Mesh m;
        AddLathe(m, {{0.5f, -0.5f}, {0.5f, 0.5f}}, 24);
        // The lathe's normals for a straight wall point outward horizontally.
        for (auto& v : m.vertices)
            v.normal = Vec3{v.position.x, 0, v.position.z}.Normalized();
        // Caps are added after the loop above, which would otherwise flatten their vertical
        // normals to horizontal ones.
        AddCap(m, 0.5f, 0.5f, 24, true);
        AddCap(m, -0.5f, 0.5f, 24, false);
        return Make("Cylinder", std::move(m));
    }();
    return mesh;
}

MeshPtr Mesh::Cone() {
    static MeshPtr mesh = [] {
        Mesh m;
        // The tip keeps a tiny radius so that each of its vertices still has a direction from the
        // axis; at exactly zero the radial normal below would be lost.
        AddLathe(m, {{0.5f, -0.5f}, {0.0001f, 0.5f}}, 24);
        for (auto& v : m.vertices) {
            Vec3 radial = Vec3{v.position.x, 0, v.position.z}.Normalized();
            // The radius shrinks by 0.5 over a height of 1, so the side runs along (-0.5, 1) in
            // radius and height, and (1, 0.5) is perpendicular to it.
            v.normal = Vec3{radial.x, 0.5f, radial.z}.Normalized();
        }
        AddCap(m, -0.5f, 0.5f, 24, false);
        return Make("Cone", std::move(m));
    }();
    return mesh;
}

MeshPtr Mesh::Sphere() {
    static MeshPtr mesh = [] {
        Mesh m;
        std::vector<Vec2> profile;
        const int rings = 12;
        for (int i = 0; i <= rings; ++i) {
            // Latitude from -90 to 90 degrees, bottom to top as the lathe expects: i = 0 is the
            // lower pole, i = 6 the equator, i = 12 the upper pole.
            float a = -kTwoPi / 4 + kTwoPi / 2 * static_cast<float>(i) / rings;
            // The small addition keeps the pole rings from collapsing to a single point.
            profile.push_back({0.5f * Mathf::Cos(a) + 1e-5f, 0.5f * Mathf::Sin(a)});
        }
        AddLathe(m, profile, 20);
        for (auto& v : m.vertices)
            v.normal = v.position.Normalized();
        return Make("Sphere", std::move(m));
    }();
    return mesh;
}

MeshPtr Mesh::Disc() {
    static MeshPtr mesh = [] {
        Mesh m;
        AddCap(m, 0, 0.5f, 24, true);
        return Make("Disc", std::move(m));
    }();
    return mesh;
}

MeshPtr Mesh::Torus(float minorRadius) {
    Mesh m;
    const int major = 24, minor = 10;
    for (int i = 0; i <= major; ++i) {
        float a = kTwoPi * static_cast<float>(i) / major;
        Vec3 centre{0.5f * Mathf::Cos(a), 0, 0.5f * Mathf::Sin(a)};
        Vec3 radial{Mathf::Cos(a), 0, Mathf::Sin(a)};
        for (int j = 0; j <= minor; ++j) {
            float b = kTwoPi * static_cast<float>(j) / minor;
            // The tube's centre line has radius 0.5, so the outer edge reaches 0.5 + minorRadius,
            // 0.65 for the default of 0.15.
            Vec3 n = radial * Mathf::Cos(b) + Vec3{0, Mathf::Sin(b), 0};
            m.vertices.push_back({centre + n * minorRadius,
                                  n,
                                  {static_cast<float>(i) / major, static_cast<float>(j) / minor}});
        }
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(major); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(minor); ++j) {
            std::uint32_t a = i * (minor + 1) + j, b = a + 1, c = a + minor + 1, d = c + 1;
            // b is one step round the tube and c one step round the ring; on the outer edge that
            // is up crossed with +Z at i = 0, which faces outward.
            m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
        }
    }
    return Make("Torus", std::move(m));
}

MeshPtr Mesh::Wedge() {
    static MeshPtr mesh = [] {
        Mesh m;
        const float h = 0.5f;
        // Bottom, back (-Z) wall, sloped top, and the two triangular sides.
        m.AddQuad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
        m.AddQuad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
        // The full-height edge is at z = -0.5 and the top falls to the floor at z = 0.5, so its
        // normal leans equally toward +Y and +Z.
        Vec3 slope = Vec3{0, 1, 1}.Normalized();
        m.AddQuad({-h, h, -h}, {-h, -h, h}, {h, -h, h}, {h, h, -h}, slope);
        m.AddTriangle({{h, -h, -h}, {1, 0, 0}, {0, 0}}, {{h, h, -h}, {1, 0, 0}, {0, 1}},
                      {{h, -h, h}, {1, 0, 0}, {1, 0}});
        m.AddTriangle({{-h, -h, h}, {-1, 0, 0}, {1, 0}}, {{-h, h, -h}, {-1, 0, 0}, {0, 1}},
                      {{-h, -h, -h}, {-1, 0, 0}, {0, 0}});
        return Make("Wedge", std::move(m));
    }();
    return mesh;
}

MeshPtr Mesh::Arrow() {
    static MeshPtr mesh = [] {
        Mesh m;
        // Outline in XZ: shaft then head, extruded by 0.2 in Y.
        const std::vector<Vec2> outline = {{-0.15f, -0.5f}, {-0.15f, 0.05f}, {-0.4f, 0.05f},
                                           {0, 0.5f},       {0.4f, 0.05f},   {0.15f, 0.05f},
                                           {0.15f, -0.5f}};
        const float h = 0.1f;
        auto top = [&](int i) { return Vec3{outline[i].x, h, outline[i].y}; };
        auto bottom = [&](int i) { return Vec3{outline[i].x, -h, outline[i].y}; };
        // Faces: the shaft rectangle and the head triangle, top and bottom.
        auto flat = [&](float y, Vec3 n, bool flip) {
            auto v = [&](float x, float z) { return Vertex{{x, y, z}, n, {x + 0.5f, z + 0.5f}}; };
            auto tri = [&](Vertex a, Vertex b, Vertex c) {
                // Swapping two corners reverses the winding, which lets the underside reuse the
                // top's triangles.
                flip ? m.AddTriangle(a, c, b) : m.AddTriangle(a, b, c);
            };
            // These corners repeat the outline's numbers, so a change of shape must be made in
            // both places.
            tri(v(-0.15f, -0.5f), v(-0.15f, 0.05f), v(0.15f, 0.05f));
            tri(v(-0.15f, -0.5f), v(0.15f, 0.05f), v(0.15f, -0.5f));
            tri(v(-0.4f, 0.05f), v(0, 0.5f), v(0.4f, 0.05f));
        };
        flat(h, {0, 1, 0}, false);
        flat(-h, {0, -1, 0}, true);
        for (size_t i = 0; i < outline.size(); ++i) {
            // The modulo closes the loop: after the last point, 6, comes point 0.
            int a = static_cast<int>(i), b = static_cast<int>((i + 1) % outline.size());
            Vec3 edge = top(b) - top(a);
            Vec3 n = Vec3{-edge.z, 0, edge.x}.Normalized();
            // The outline runs clockwise seen from above, so b before a faces outward.
            m.AddQuad(bottom(b), top(b), top(a), bottom(a), n);
        }
        return Make("Arrow", std::move(m));
    }();
    return mesh;
}

}  // namespace korvex
