#include "content/PickupShapes.h"

#include <cmath>
#include <memory>
#include <vector>

#include "core/math/Vec3.h"
#include "core/math/Mathf.h"

namespace korvex::PickupShapes {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kCanHalfDepth = 0.25f;

MeshPtr Share(const char* name, Mesh m) {
    m.name = name;
    return std::make_shared<const Mesh>(std::move(m));
}

// A box from `lo` to `hi` with its edges cut by `bevel`.
Mesh Chamfered(Vec3 lo, Vec3 hi, float bevel) {
    std::vector<Vec3> points;
    for (float x : {lo.x, hi.x}) {
        for (float y : {lo.y, hi.y}) {
            for (float z : {lo.z, hi.z}) {
                const float ix = x < 0 ? x + bevel : x - bevel;
                const float iy = y < (lo.y + hi.y) / 2 ? y + bevel : y - bevel;
                const float iz = z < 0 ? z + bevel : z - bevel;
                points.push_back({ix, iy, z});
                points.push_back({ix, y, iz});
                points.push_back({x, iy, iz});
            }
        }
    }
    return Mesh::Hull(points);
}

// A flat bar from a to b (in x and y) at depth z0..z1.
Mesh Bar(float ax, float ay, float bx, float by, float halfWidth, float z0, float z1) {
    const float dx = bx - ax, dy = by - ay;
    const float len = std::sqrt(dx * dx + dy * dy);
    const float nx = -dy / len * halfWidth, ny = dx / len * halfWidth;
    std::vector<Vec3> points;
    for (float z : {z0, z1}) {
        points.push_back({ax + nx, ay + ny, z});
        points.push_back({ax - nx, ay - ny, z});
        points.push_back({bx + nx, by + ny, z});
        points.push_back({bx - nx, by - ny, z});
    }
    return Mesh::Hull(points);
}

// A prism of `sides` round y from y0 to y1.
Mesh Prism(float radius, float y0, float y1, int sides) {
    std::vector<Vec3> points;
    for (int k = 0; k < sides; ++k) {
        const float a = 2 * kPi * static_cast<float>(k) / static_cast<float>(sides);
        for (float y : {y0, y1})
            points.push_back({radius * Mathf::Cos(a), y, radius * Mathf::Sin(a)});
    }
    return Mesh::Hull(points);
}

}  // namespace

MeshPtr CanBody() {
    static const MeshPtr mesh = Share(
        "JerryCan", Chamfered({-0.5f, 0.1f, -kCanHalfDepth}, {0.5f, 1.35f, kCanHalfDepth}, 0.1f));
    return mesh;
}

MeshPtr CanCross() {
    static const MeshPtr mesh = [] {
        Mesh m;
        for (float side : {-1.0f, 1.0f}) {
            const float z0 = side * (kCanHalfDepth - 0.01f), z1 = side * (kCanHalfDepth + 0.025f);
            m.Append(Bar(-0.3f, 0.32f, 0.3f, 1.1f, 0.055f, z0, z1));
            m.Append(Bar(0.3f, 0.32f, -0.3f, 1.1f, 0.055f, z0, z1));
            // The frame pressed round the face.
            m.Append(Bar(-0.38f, 0.25f, 0.38f, 0.25f, 0.03f, z0, z1));
            m.Append(Bar(-0.38f, 1.17f, 0.38f, 1.17f, 0.03f, z0, z1));
        }
        return Share("JerryCanCross", std::move(m));
    }();
    return mesh;
}

MeshPtr CanHandle() {
    static const MeshPtr mesh = [] {
        Mesh m;
        const float z0 = -0.07f, z1 = 0.07f;
        m.Append(Bar(-0.42f, 1.3f, -0.42f, 1.56f, 0.05f, z0, z1));
        m.Append(Bar(0.02f, 1.3f, 0.02f, 1.56f, 0.05f, z0, z1));
        m.Append(Bar(-0.47f, 1.53f, 0.07f, 1.53f, 0.06f, z0, z1));
        return Share("JerryCanHandle", std::move(m));
    }();
    return mesh;
}

MeshPtr CanSpout() {
    static const MeshPtr mesh = [] {
        Mesh m = Prism(0.1f, 1.28f, 1.52f, 8);
        m.Append(Prism(0.13f, 1.52f, 1.62f, 8));
        // Leaning out toward the can's corner.
        for (Vertex& v : m.vertices) {
            const float lift = v.position.y - 1.3f;
            v.position.x += 0.3f + lift * 0.35f;
        }
        return Share("JerryCanSpout", std::move(m));
    }();
    return mesh;
}

MeshPtr TokenDisc() {
    static const MeshPtr mesh = [] {
        Mesh m = Prism(0.85f, -0.06f, 0.06f, 16);
        // Upright: the prism's axis turned from y to z, about the token's centre.
        for (Vertex& v : m.vertices) {
            v.position = {v.position.x, v.position.z + 1.0f, v.position.y};
            v.normal = {v.normal.x, v.normal.z, v.normal.y};
        }
        // Swapping two axes mirrors the mesh: wind every triangle the other way round.
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
            std::swap(m.indices[i + 1], m.indices[i + 2]);
        return Share("SpeedToken", std::move(m));
    }();
    return mesh;
}

MeshPtr TokenArrow() {
    static const MeshPtr mesh = [] {
        Mesh m;
        const float z0 = -0.12f, z1 = 0.12f;
        // A shaft and a head, pointing up, as the tutorial's picture draws it.
        m.Append(Bar(0, 0.38f, 0, 1.05f, 0.16f, z0, z1));
        std::vector<Vec3> head;
        for (float z : {z0, z1}) {
            head.push_back({-0.48f, 1.0f, z});
            head.push_back({0.48f, 1.0f, z});
            head.push_back({0, 1.62f, z});
        }
        m.Append(Mesh::Hull(head));
        return Share("SpeedTokenArrow", std::move(m));
    }();
    return mesh;
}

}  // namespace korvex::PickupShapes
