#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "core/scene/Handle.h"

namespace korvex {

class BoxCollider;

// World-space oriented box.
struct OrientedBox {
    Vec3 centre;
    Vec3 axis[3];
    Vec3 half;
    Vec3 aabbMin;
    Vec3 aabbMax;
    static bool Overlap(const OrientedBox& a, const OrientedBox& b);
};

// The trigger pass: finds overlapping collider pairs through a uniform grid over x/z, compares
// them with the previous pass and reports began and ended contacts in a fixed order.
class TriggerSystem {
public:
    explicit TriggerSystem(float cellSize = 24.0f) : cellSize_(cellSize) {}

    void Register(BoxCollider& c);
    // Ends the contacts of a collider that is being destroyed while it still exists.
    void Unregister(BoxCollider& c);
    void Pass();
    // Pairs overlapping after the last pass (for tests and tools).
    std::size_t ContactCount() const { return contacts_.size(); }
    std::size_t ColliderCount() const { return colliders_.size(); }

private:
    struct Entry {
        BoxCollider* collider;
        std::uint64_t order;
        Handle<BoxCollider> handle;
        OrientedBox box;
        bool live;
    };
    struct Contact {
        std::uint64_t a;
        std::uint64_t b;
        Handle<BoxCollider> ha;
        Handle<BoxCollider> hb;
        bool operator<(const Contact& o) const { return a != o.a ? a < o.a : b < o.b; }
    };

    void Gather();
    void FindPairs(std::vector<Contact>& out);

    float cellSize_;
    std::vector<Entry> colliders_;   // creation order
    std::vector<Contact> contacts_;  // sorted
    struct Span {
        long x0, z0, x1, z1;
    };
    // Working storage of the broadphase, kept between passes to avoid allocations.
    std::vector<Span> spans_;
    std::vector<std::uint8_t> isLarge_;
    std::vector<std::uint32_t> cellStart_, cellFill_, cellItems_;
    std::vector<std::uint32_t> large_;
    std::vector<std::uint32_t> live_;
};

}  // namespace korvex
