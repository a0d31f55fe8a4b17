#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

namespace korvex {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// Triangle mesh in object space. Shared between renderers; never changed after it is built.
class Mesh {
public:
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // Level of detail: smaller on screen than `farBelowPixels` (the radius of its bounds), the
    // part draws as `farMesh` instead, or not at all when there is none.
    std::shared_ptr<const Mesh> farMesh;
    float farBelowPixels = 0;

    Vec3 BoundsMin() const;
    Vec3 BoundsMax() const;

    // Unit primitives centred on the origin.
    static std::shared_ptr<const Mesh> Box();       // 1 x 1 x 1
    static std::shared_ptr<const Mesh> Cylinder();  // radius 0.5, height 1 along Y
    static std::shared_ptr<const Mesh> Sphere();    // radius 0.5
    static std::shared_ptr<const Mesh> Cone();      // radius 0.5, height 1, tip at +Y
    static std::shared_ptr<const Mesh> Plane();     // 1 x 1 in XZ, facing +Y
    static std::shared_ptr<const Mesh> Quad();      // 1 x 1 in XY, facing -Z
    static std::shared_ptr<const Mesh> Disc();      // radius 0.5 in XZ, facing +Y
    // Major radius 0.5 in XZ; one shared mesh per minor radius.
    static std::shared_ptr<const Mesh> Torus(float minorRadius = 0.15f);
    static std::shared_ptr<const Mesh> Wedge();  // 1 x 1 x 1 ramp rising toward +Z
    // An arrow pointing along +Z, flat in XZ, with thickness 0.2.
    static std::shared_ptr<const Mesh> Arrow();

    // The convex hull of `points`, flat-shaded face by face, each face's uv its position (+0.5)
    // projected along the axis it faces most: a part modelled in the unit box maps a texture
    // over the whole part, side by side. Points inside the hull or on its faces add nothing.
    static Mesh Hull(const std::vector<Vec3>& points);

    void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal);
    // Adds `other`'s triangles to this mesh.
    void Append(const Mesh& other);
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c);

private:
    static std::shared_ptr<const Mesh> MakeTorus(float minorRadius);
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace korvex
