#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "core/math/Color.h"
#include "core/math/Vec2.h"

namespace korvex {

// Everything that must be equal for two objects to share one instanced draw call. Colour and
// emission are per instance, so renderers whose materials differ only in colour (every painted
// car, every pickup) still draw together.
struct BatchKey {
    int drawOrder = 0;  // first: lower orders draw first
    std::uint8_t program = 0;  // then by shader, so a frame switches programs few times
    const void* mesh = nullptr;
    std::uint32_t mainTexture = 0;
    std::uint32_t detailTexture = 0;
    bool unlit = false;
    bool transparent = false;
    float glossiness = 0;
    Vec2 detailScale{1, 1};
    Color gridColor = Color::Clear();

    auto Tie() const {
        return std::tie(drawOrder, program, mesh, mainTexture, detailTexture, unlit, transparent, glossiness,
                        detailScale.x, detailScale.y, gridColor.r, gridColor.g, gridColor.b,
                        gridColor.a);
    }
    bool operator==(const BatchKey& o) const { return Tie() == o.Tie(); }
    bool operator<(const BatchKey& o) const { return Tie() < o.Tie(); }
};

// Per-instance data as the vertex shader reads it: the object-to-world matrix's three rows,
// the base colour and the emission.
struct InstanceData {
    float rows[12];
    Color color;
    Color emission;
};

struct DrawBatch {
    BatchKey key;
    std::size_t first = 0;  // into Instances()
    std::size_t count = 0;
};

// Groups one frame's objects into draw calls: opaque ones by key (one call per key), then the
// transparent ones far to near, merging neighbours that share a key.
class BatchBuilder {
public:
    void Clear();
    // `distance` is from the camera; it orders the transparent objects.
    void Add(const BatchKey& key, const InstanceData& instance, float distance);
    void Build();

    const std::vector<DrawBatch>& Opaque() const { return opaque_; }
    const std::vector<DrawBatch>& Transparent() const { return transparent_; }
    const std::vector<InstanceData>& Instances() const { return instances_; }

private:
    struct Pending {
        BatchKey key;
        InstanceData instance;
        float distance;
        std::size_t order;
    };
    std::vector<Pending> pending_;
    std::vector<InstanceData> instances_;
    std::vector<DrawBatch> opaque_;
    std::vector<DrawBatch> transparent_;
};

}  // namespace korvex
