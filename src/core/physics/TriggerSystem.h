#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "core/physics/Footprint.h"
#include "core/physics/OrientedBox.h"
#include "core/physics/StaticGrid.h"
#include "core/physics/SweepList.h"
#include "core/scene/Handle.h"
#include "core/scene/TransformWatcher.h"

namespace korvex {

class BoxCollider;
class SceneObject;
class Transform;

// The trigger pass: finds overlapping collider pairs, compares them with the previous pass and
// reports began and ended contacts in a fixed order (by the colliders' creation order).
//
// Only colliders that changed since the last pass are measured and tested: a collider tells the
// system when its transform (or an ancestor's) moves, when it is switched on or off or its
// object (de)activated, and when its shape or trigger flag is set; the scene tells it when an
// object is to be destroyed. Pairs of two unchanged colliders carry over. Changed colliders go to a
// list swept along x; colliders at rest for a while are binned into a static grid, which the
// changed ones query.
class TriggerSystem : private TransformWatcher {
public:
    explicit TriggerSystem(float cellSize = 16.0f);
    TriggerSystem(const TriggerSystem&) = delete;
    TriggerSystem& operator=(const TriggerSystem&) = delete;

    // From the collider's own hooks.
    void Register(BoxCollider& c);
    // Ends the contacts of a collider that is being destroyed while it still exists.
    void Unregister(BoxCollider& c);
    void Reshape(const BoxCollider& c);
    void SetLive(BoxCollider& c, bool live);
    // From the scene: these objects are to be destroyed, their colliders meet nothing more.
    void Leaving(const std::vector<SceneObject*>& objects);

    void Pass();
    // Pairs overlapping after the last pass (for tests and tools).
    std::size_t ContactCount() const { return contacts_.size(); }
    std::size_t ColliderCount() const { return slots_.size() - free_.size(); }

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    enum class Where : std::uint8_t { Nowhere, Sweep, Grid };
    struct Slot {
        BoxCollider* collider = nullptr;  // null: free
        SceneObject* object = nullptr;
        const Transform* root = nullptr;
        std::uint64_t order = 0;
        std::uint32_t changed = 0;  // pass that last measured it
        Where where = Where::Nowhere;
        bool live = false;     // enabled on an active object
        bool leaving = false;  // its object is to be destroyed
        bool queued = false;
        bool trigger = false;
        Vec3 center;  // the collider's shape, kept here to spare a visit to it on every move
        Vec3 size;
    };
    struct Contact {
        std::uint64_t a, b;  // creation orders, a < b
        std::uint32_t sa, sb;
        bool operator<(const Contact& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    struct Event {
        Handle<BoxCollider> a, b;
    };

    void OnTransformChanged(std::uint32_t slot) override { Queue(slot); }
    void Queue(std::uint32_t s) {
        Slot& slot = slots_[s];
        if (slot.queued) return;
        slot.queued = true;
        queue_.push_back(s);
    }
    void ApplyChanges();
    void Place(std::uint32_t s);
    void SettleResting();
    void FindPairs();
    void Consider(std::uint32_t i, std::uint32_t j);
    void Report();

    std::vector<Slot> slots_;
    std::vector<OrientedBox> boxes_;
    std::vector<Footprint> areas_;  // as binned or swept
    std::vector<std::uint32_t> sweepIndex_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> queue_, applying_;
    SweepList sweep_;
    StaticGrid grid_;
    std::vector<StaticGrid::Entry> settling_;
    std::vector<Contact> contacts_;  // sorted
    std::vector<Contact> current_;
    std::vector<Event> ended_, began_;
    std::uint32_t pass_ = 0;
    std::uint32_t lastSettle_ = 0;
};

}  // namespace korvex
