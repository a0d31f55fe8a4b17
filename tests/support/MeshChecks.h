#pragma once

// What the renderer assumes of a mesh: every triangle wound clockwise seen from the side its
// normals point to (left-handed frame: (b - a) x (c - a) along the normal), since back faces
// are culled and a triangle the other way round shows as a hole.

#include "core/render/Mesh.h"

namespace korvex::test {

struct Winding {
    int faces = 0;     // triangles with an area
    int backward = 0;  // of them, wound against their normals
};

inline Winding WindingOf(const Mesh& mesh) {
    Winding w;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vertex& a = mesh.vertices[mesh.indices[i]];
        const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
        const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
        const Vec3 face = Vec3::Cross(b.position - a.position, c.position - a.position);
        if (face.SqrMagnitude() < 1e-12f) continue;  // a sliver at a pole
        ++w.faces;
        if (Vec3::Dot(face, a.normal + b.normal + c.normal) <= 0) ++w.backward;
    }
    return w;
}

}  // namespace korvex::test
