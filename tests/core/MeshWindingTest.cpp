#include <gtest/gtest.h>

#include "core/render/Mesh.h"

namespace korvex {
namespace {

// The renderer culls back faces, taking a triangle whose corners turn clockwise seen from the
// front as front-facing (left-handed frame: (b - a) x (c - a) along the outward normal). A
// primitive with a triangle the other way round shows a hole.
TEST(MeshWinding, EveryPrimitiveFacesTheWayItsNormalsPoint) {
    const std::pair<const char*, MeshPtr> meshes[] = {
        {"Box", Mesh::Box()},     {"Cylinder", Mesh::Cylinder()}, {"Sphere", Mesh::Sphere()},
        {"Cone", Mesh::Cone()},   {"Plane", Mesh::Plane()},       {"Quad", Mesh::Quad()},
        {"Disc", Mesh::Disc()},   {"Torus", Mesh::Torus()},       {"Wedge", Mesh::Wedge()},
        {"Arrow", Mesh::Arrow()},
    };
    for (const auto& [name, mesh] : meshes) {
        SCOPED_TRACE(name);
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        int wrong = 0, faces = 0;
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
            const Vertex& a = mesh->vertices[mesh->indices[i]];
            const Vertex& b = mesh->vertices[mesh->indices[i + 1]];
            const Vertex& c = mesh->vertices[mesh->indices[i + 2]];
            Vec3 face = Vec3::Cross(b.position - a.position, c.position - a.position);
            if (face.SqrMagnitude() < 1e-12f) continue;  // sliver at a sphere's pole
            ++faces;
            if (Vec3::Dot(face, a.normal + b.normal + c.normal) <= 0) ++wrong;
        }
        EXPECT_GT(faces, 0);
        EXPECT_EQ(wrong, 0) << wrong << " of " << faces << " triangles wound backwards";
    }
}

}  // namespace
}  // namespace korvex
