#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/render/Mesh.h"
#include "support/MeshChecks.h"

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
        const test::Winding w = test::WindingOf(*mesh);
        EXPECT_GT(w.faces, 0);
        EXPECT_EQ(w.backward, 0) << w.backward << " of " << w.faces << " triangles wound backwards";
    }
}

// A hull keeps the outer points alone, one flat face per plane, each wound outward with its
// normal; points inside or on a face (here the centre and each face's middle) add nothing.
TEST(MeshWinding, AHullIsTheFlatFacesAroundItsPoints) {
    std::vector<Vec3> points;
    for (float x : {-1.0f, 1.0f}) {
        for (float y : {-0.5f, 0.5f}) {
            for (float z : {-2.0f, 2.0f})
                points.push_back({x, y, z});
        }
    }
    points.push_back({0, 0, 0});
    points.push_back({0, 0.5f, 0});
    points.push_back({1, 0, 0});
    points.push_back({1, -0.5f, -2});  // a corner twice
    const Mesh hull = Mesh::Hull(points);
    EXPECT_EQ(hull.indices.size(), 36u) << "six faces of two triangles";
    const test::Winding w = test::WindingOf(hull);
    EXPECT_EQ(w.faces, 12);
    EXPECT_EQ(w.backward, 0);
    for (const Vertex& v : hull.vertices) {
        // Flat faces: every normal one of the six axis directions, pointing away from the middle.
        EXPECT_NEAR(std::abs(v.normal.x) + std::abs(v.normal.y) + std::abs(v.normal.z), 1, 1e-5f);
        EXPECT_GT(Vec3::Dot(v.normal, v.position), 0);
    }
    EXPECT_EQ(hull.BoundsMin(), (Vec3{-1, -0.5f, -2}));
    EXPECT_EQ(hull.BoundsMax(), (Vec3{1, 0.5f, 2}));
    // Fewer than four points that span no volume make no faces worth drawing.
    EXPECT_TRUE(Mesh::Hull({{0, 0, 0}, {1, 0, 0}}).indices.empty());
}

}  // namespace
}  // namespace korvex
