/*
 * Sorts a frame's objects and packs them into one instance array, with batches that name ranges of
 * it. Add only queues; Build sorts the queue, fills the lists and empties the queue. Build appends
 * to the batch lists without emptying them, so Clear has to come before the next frame's Add
 * calls.
 */
#include "platform/gl/BatchBuilder.h"

#include <algorithm>

namespace korvex {

void BatchBuilder::Clear() {
    pending_.clear();
    instances_.clear();
    opaque_.clear();
    transparent_.clear();
}

void BatchBuilder::Add(const BatchKey& key, const InstanceData& instance, float distance) {
    pending_.push_back({key, instance, distance, pending_.size()});
}

void BatchBuilder::Build() {
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [](const Pending& p) { return !p.key.transparent; });
    // Opaque: by key, in scene order within a key (stable, so frames do not flicker).
    std::sort(pending_.begin(), split, [](const Pending& a, const Pending& b) {
        // Equal keys fall back to scene order, because std::sort alone may swap them.
        if (a.key < b.key) return true;
        if (b.key < a.key) return false;
        return a.order < b.order;
    });
    // Transparent: far first, so nearer ones blend over them.
    std::sort(split, pending_.end(), [](const Pending& a, const Pending& b) {
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.order < b.order;
    });
    instances_.clear();
    instances_.reserve(pending_.size());
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        std::vector<DrawBatch>& list = it < split ? opaque_ : transparent_;
        // Only neighbours merge: transparent keys A, A, B, A become ranges (0,2), (2,1) and (3,1)
        // when nothing opaque precedes them.
        if (list.empty() || !(list.back().key == it->key))
            list.push_back({it->key, instances_.size(), 0});
        instances_.push_back(it->instance);
        ++list.back().count;
    }
    pending_.clear();
}

}  // namespace korvex
