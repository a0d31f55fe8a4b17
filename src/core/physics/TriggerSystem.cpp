/*
 * Turns collider changes into contact callbacks, one pass at a time. Between passes, changes only
 * mark a slot and queue it; Pass then measures the queued boxes, moves long-resting ones from the
 * sweep list to the grid, collects the overlapping pairs and compares them with the last pass. A
 * collider is in the sweep list, in the grid or in neither, as its slot's `where` tells. Slot
 * numbers tie the parallel arrays, both structures and the contacts together, and callbacks run
 * only after the pass's own state is settled, since handlers may change colliders.
 */
#include "core/physics/TriggerSystem.h"

#include <algorithm>
#include <cmath>

#include "core/physics/BoxCollider.h"
#include "core/scene/Behaviour.h"
#include "core/scene/SceneObject.h"

namespace korvex {

namespace {

// A collider unchanged for this many passes is at rest. Every few passes the resting ones are
// binned into the grid, in batches, or after a while when few come to rest.
constexpr std::uint32_t kRestPasses = 30;
constexpr std::uint32_t kSettleEvery = 8;
constexpr std::size_t kSettleBatch = 16;
constexpr std::uint32_t kSettleAfter = 120;

// Any NaN or infinity makes the sum NaN or infinite (so does a sum beyond float range, which no
// sensible box reaches).
bool Finite(const Aabb& b) {
    return std::isfinite(b.min.x + b.min.y + b.min.z + b.max.x + b.max.y + b.max.z);
}

// Tells one side of a contact about the other. A receiver that is inactive or about to be
// destroyed hears nothing, while the opposite call can still go through.
void Deliver(const Handle<BoxCollider>& receiver, const Handle<BoxCollider>& other, bool began) {
    BoxCollider* r = receiver.Get();
    BoxCollider* o = other.Get();
    if (r == nullptr || o == nullptr) return;
    SceneObject& obj = r->Object();
    if (obj.IsDestroyRequested() || !obj.ActiveInHierarchy()) return;
    // Index loop: a handler may add components to its own object.
    for (std::size_t i = 0; i < obj.Components().size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(obj.Components()[i].get());
        // Switched off or dying (also in a scene's teardown): no callbacks.
        if (b == nullptr || !b->ReceivesCallbacks()) continue;
        // Made before the call, because `b` itself can't be tested once a handler has destroyed
        // it.
        Handle<Behaviour> keep(b);
        if (began) {
            b->OnTriggerContact(*o);
        } else {
            b->OnTriggerEnd(*o);
        }
        // The handler may have destroyed the other collider's object or deactivated ours.
        if (!keep || other.Get() == nullptr || obj.IsDestroyRequested() || !obj.ActiveInHierarchy())
            return;
    }
}

}  // namespace

TriggerSystem::TriggerSystem(float cellSize) : grid_(cellSize) {}

// A new slot is neither live nor queued, so the collider meets nothing until SetLive queues it.
// Reused slots keep old entries in the parallel arrays, which go unread until Place writes them.
void TriggerSystem::Register(BoxCollider& c) {
    if (c.slot_ != kNone) return;
    std::uint32_t s;
    if (!free_.empty()) {
        s = free_.back();
        free_.pop_back();
    } else {
        s = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        boxes_.emplace_back();
        areas_.emplace_back();
        sweepIndex_.push_back(kNone);
    }
    Slot& slot = slots_[s];
    slot = Slot{};
    slot.collider = &c;
    slot.object = &c.Object();
    slot.order = c.Order();
    slot.center = c.center;
    slot.size = c.size;
    slot.trigger = c.isTrigger;
    c.slot_ = s;
    slot.object->Xform().Watch(*this, s);
}

// The events are gathered while the slots still name their colliders, and delivered last, when the
// slot is already free, so a handler that calls back in finds consistent state. Only the other
// collider is told. The list of events is local because a handler may cause another Unregister.
void TriggerSystem::Unregister(BoxCollider& c) {
    const std::uint32_t s = c.slot_;
    if (s == kNone) return;
    std::vector<Event> ended;
    std::erase_if(contacts_, [&](const Contact& k) {
        if (k.sa != s && k.sb != s) return false;
        ended.push_back({Handle<BoxCollider>(slots_[k.sa == s ? k.sb : k.sa].collider),
                         Handle<BoxCollider>(c)});
        return true;
    });
    Slot& slot = slots_[s];
    slot.object->Xform().Unwatch(*this, s);
    if (slot.where == Where::Grid) {
        grid_.Remove(s, areas_[s]);
    } else if (slot.where == Where::Sweep) {
        sweep_.Remove(sweepIndex_[s]);
    }
    slot = Slot{};
    free_.push_back(s);
    c.slot_ = kNone;
    for (const Event& e : ended)
        Deliver(e.a, e.b, false);
}

void TriggerSystem::Reshape(const BoxCollider& c) {
    if (c.slot_ == kNone) return;
    Slot& slot = slots_[c.slot_];
    slot.center = c.center;
    slot.size = c.size;
    slot.trigger = c.isTrigger;
    Queue(c.slot_);
}

void TriggerSystem::SetLive(BoxCollider& c, bool live) {
    if (c.slot_ == kNone) return;
    slots_[c.slot_].live = live;
    Queue(c.slot_);
}

// Contacts end in the next pass, not here. The flag stays set until the slot is freed, so
// switching the collider on again doesn't bring it back.
void TriggerSystem::Leaving(const std::vector<SceneObject*>& objects) {
    for (SceneObject* o : objects) {
        for (const auto& component : o->Components()) {
            auto* c = dynamic_cast<BoxCollider*>(component.get());
            if (c == nullptr || c->slot_ == kNone) continue;
            slots_[c->slot_].leaving = true;
            Queue(c->slot_);
        }
    }
}

// The order matters: the number goes up first because change marks are compared with it, settling
// takes items out of the sweep list, and Sort then drops them and restores the order that
// FindPairs relies on.
void TriggerSystem::Pass() {
    ++pass_;
    ApplyChanges();
    SettleResting();
    sweep_.Sort(sweepIndex_);
    FindPairs();
    Report();
}

void TriggerSystem::ApplyChanges() {
    // Changes made while this pass reports its contacts go to the next pass.
    applying_.swap(queue_);
    for (std::uint32_t s : applying_) {
        if (!slots_[s].queued) continue;  // freed, or listed twice
        slots_[s].queued = false;
        Place(s);
    }
    applying_.clear();
}

void TriggerSystem::Place(std::uint32_t s) {
    Slot& slot = slots_[s];
    // Set even if the box turns out to be nowhere: its old contacts then don't carry over, and
    // Report ends them.
    slot.changed = pass_;
    // Has to come before areas_[s] is overwritten, as the grid finds the copies by the footprint
    // they were binned with.
    if (slot.where == Where::Grid) {
        grid_.Remove(s, areas_[s]);
        slot.where = Where::Nowhere;
    }
    bool placed = false;
    if (slot.live && !slot.leaving) {
        const Transform& t = slot.object->Xform();
        OrientedBox& box = boxes_[s];
        Aabb bounds;
        if (t.Parent() == nullptr) {
            // A root's local pose is its world pose: no matrix needed.
            bounds = box.Place(t.LocalPosition(), t.LocalRotation(), t.LocalScale(), slot.center,
                               slot.size);
            slot.root = &t;
        } else {
            // Reading the world pose also lets the transform report its ancestors' next change.
            bounds = box.Place(t.WorldMatrix(), t.Rotation(), slot.center, slot.size);
            const Transform* root = t.Parent();
            while (root->Parent() != nullptr)
                root = root->Parent();
            slot.root = root;
        }
        areas_[s] = Footprint::Of(bounds);
        placed = Finite(bounds);  // a box at NaN or infinity meets nothing
    }
    if (!placed) {
        if (slot.where == Where::Sweep) sweep_.Remove(sweepIndex_[s]);
        slot.where = Where::Nowhere;
        return;
    }
    if (slot.where != Where::Sweep) {
        sweepIndex_[s] = static_cast<std::uint32_t>(sweep_.Add(s));
        slot.where = Where::Sweep;
    }
    const Footprint& area = areas_[s];
    // A footprint too wide for the grid is marked large, which keeps it from being settled.
    sweep_.Set(sweepIndex_[s], area, pass_, slot.trigger, !grid_.Fits(area));
}

void TriggerSystem::SettleResting() {
    // Removed boxes leave holes in the bins. With 100 members the limit is 16 + 25 = 41, so the
    // 42nd removal forces a rebuild, without waiting for the next regular check.
    const bool worn = grid_.Removed() > 16 + grid_.Size() / 4;
    if (!worn && pass_ % kSettleEvery != 0) return;
    // Items removed earlier in this pass are still listed until Sort, and their slot number is no
    // valid index.
    auto resting = [this](std::size_t i) {
        return sweep_.Slot(i) != SweepList::kGone && !sweep_.Large(i) &&
               pass_ - sweep_.Moved(i) >= kRestPasses;
    };
    std::size_t count = 0;
    for (std::size_t i = 0; i < sweep_.Size(); ++i)
        count += resting(i);
    // Sixteen resting boxes settle at the next check; a single one waits until 120 passes have
    // gone by since the last rebuild.
    const bool due = count >= kSettleBatch || (count > 0 && pass_ - lastSettle_ >= kSettleAfter);
    if (!due && !worn) return;
    settling_.clear();
    // Rebuild replaces the whole grid, so its present members have to be read out first.
    grid_.AppendMembers(settling_);
    for (std::size_t i = 0; i < sweep_.Size(); ++i) {
        if (!resting(i)) continue;
        const std::uint32_t s = sweep_.Slot(i);
        settling_.push_back({s, sweep_.Area(i), sweep_.Trigger(i)});
        // `changed` is left alone: settling is no movement, and the box's contacts carry over.
        slots_[s].where = Where::Grid;
        sweep_.Remove(i);
    }
    grid_.Rebuild(settling_);
    lastSettle_ = pass_;
}

// No pair is added twice: carried pairs have two unchanged colliders, found ones at least one
// changed, and a collider is never in both the sweep list and the grid.
void TriggerSystem::FindPairs() {
    current_.clear();
    // Two unchanged colliders overlap as they did.
    for (const Contact& k : contacts_) {
        const Slot& a = slots_[k.sa];
        const Slot& b = slots_[k.sb];
        if (a.changed != pass_ && b.changed != pass_) current_.push_back(k);
    }
    const std::size_t carried = current_.size();
    sweep_.ForEachPair(pass_, [this](std::uint32_t i, std::uint32_t j) { Consider(i, j); });
    for (std::size_t i = 0; i < sweep_.Size(); ++i) {
        if (sweep_.Moved(i) != pass_) continue;
        const std::uint32_t s = sweep_.Slot(i);
        grid_.Query(sweep_.Area(i), sweep_.Trigger(i), [&](std::uint32_t j) { Consider(s, j); });
    }
    // The carried pairs are still in order, as contacts_ is sorted, so only the newly found ones
    // need sorting before the merge.
    const auto mid = current_.begin() + static_cast<std::ptrdiff_t>(carried);
    std::sort(mid, current_.end());
    std::inplace_merge(current_.begin(), mid, current_.end());
}

// Footprints cover x and z only, so pairs at different heights get this far and the box test
// decides. Colliders under the same root never make contact.
void TriggerSystem::Consider(std::uint32_t i, std::uint32_t j) {
    const Slot& a = slots_[i];
    const Slot& b = slots_[j];
    if (a.root == b.root) return;
    if (!OrientedBox::Overlap(boxes_[i], boxes_[j])) return;
    // Lower creation order first, so a pair compares equal from pass to pass whichever way round
    // it was found.
    if (a.order < b.order) {
        current_.push_back({a.order, b.order, i, j});
    } else {
        current_.push_back({b.order, a.order, j, i});
    }
}

void TriggerSystem::Report() {
    began_.clear();
    ended_.clear();
    auto event = [this](const Contact& k) {
        return Event{Handle<BoxCollider>(slots_[k.sa].collider),
                     Handle<BoxCollider>(slots_[k.sb].collider)};
    };
    // Walks both sorted lists together. With 1-2 and 1-3 before and 1-3 and 2-4 now, 1-2 ended,
    // 1-3 goes unreported and 2-4 began.
    std::size_t i = 0, j = 0;
    while (i < current_.size() || j < contacts_.size()) {
        if (j == contacts_.size() || (i < current_.size() && current_[i] < contacts_[j])) {
            began_.push_back(event(current_[i++]));
        } else if (i == current_.size() || contacts_[j] < current_[i]) {
            ended_.push_back(event(contacts_[j++]));
        } else {
            ++i;
            ++j;
        }
    }
    // Comes before the callbacks, so an Unregister from a handler edits the new contacts. The
    // events hold handles, not slots, which may be freed or reused meanwhile.
    contacts_.swap(current_);
    for (const Event& e : ended_) {
        Deliver(e.a, e.b, false);
        Deliver(e.b, e.a, false);
    }
    for (const Event& e : began_) {
        Deliver(e.a, e.b, true);
        Deliver(e.b, e.a, true);
    }
}

}  // namespace korvex
