#pragma once

#include <cstdint>
#include <vector>

#include "core/physics/Footprint.h"

namespace korvex {

// Boxes that moved lately, by footprint, sorted by their lower x bound. The order is kept from
// pass to pass, so after the small moves of one frame re-sorting is an insertion sort of a nearly
// sorted list. The bounds are kept per coordinate in flat arrays, so the sweep tests a few
// neighbours at a time without branching on each.
class SweepList {
public:
    static constexpr std::uint32_t kGone = 0xffffffffu;

    std::size_t Size() const { return size_; }
    std::uint32_t Slot(std::size_t i) const { return slot_[i]; }
    std::uint32_t Moved(std::size_t i) const { return moved_[i]; }
    bool Trigger(std::size_t i) const { return (flags_[i] & kTrigger) != 0; }
    bool Large(std::size_t i) const { return (flags_[i] & kLarge) != 0; }
    Footprint Area(std::size_t i) const { return {minX_[i], minZ_[i], maxX_[i], maxZ_[i]}; }

    // A new item for the slot at the end, returned by index; Sort puts it in place.
    std::size_t Add(std::uint32_t slot);
    // The box of item i changed in pass `moved`; `large` ones stay here at rest too.
    void Set(std::size_t i, const Footprint& area, std::uint32_t moved, bool trigger, bool large);
    void Remove(std::size_t i);
    // Drops removed items, restores the order and writes each item's index to
    // position[its slot].
    void Sort(std::vector<std::uint32_t>& position);

    // Calls pair(slotA, slotB) once for each pair of items whose footprints overlap, at least one
    // of which moved in `pass` and at least one of which is a trigger.
    template <class F>
    void ForEachPair(std::uint32_t pass, F&& pair) const;

private:
    static constexpr std::uint8_t kTrigger = 1, kLarge = 2;
    // Neighbours tested together; the arrays end in as many boxes that overlap nothing.
    static constexpr std::size_t kBlock = 4;

    void Resize(std::size_t n);
    void Move(std::size_t from, std::size_t to);
    bool Overlap(std::size_t i, std::size_t j) const {
        return (minX_[j] <= maxX_[i]) & (minZ_[j] <= maxZ_[i]) & (minZ_[i] <= maxZ_[j]);
    }
    template <class F>
    void Report(std::size_t i, std::size_t j, std::uint32_t pass, F& pair) const {
        if (moved_[i] != pass && moved_[j] != pass) return;  // unchanged pairs carry over
        if (((flags_[i] | flags_[j]) & kTrigger) == 0) return;
        pair(slot_[i], slot_[j]);
    }

    // Each array holds Size() items and then kBlock + 1 padding boxes (the first of which also
    // holds the item being inserted while sorting).
    std::vector<float> minX_, maxX_, minZ_, maxZ_;
    std::vector<std::uint32_t> slot_, moved_;
    std::vector<std::uint8_t> flags_;
    std::size_t size_ = 0;
    std::size_t removed_ = 0;
    std::size_t added_ = 0;
};

template <class F>
void SweepList::ForEachPair(std::uint32_t pass, F&& pair) const {
    const std::size_t n = Size();
    for (std::size_t i = 0; i < n; ++i) {
        // The next kBlock neighbours at once: most items overlap fewer in x, and the sorted
        // order makes the x test fail for all beyond.
        unsigned hits = 0;
        for (std::size_t k = 0; k < kBlock; ++k)
            hits |= static_cast<unsigned>(Overlap(i, i + 1 + k)) << k;
        if (hits != 0) {
            for (std::size_t k = 0; k < kBlock; ++k) {
                if ((hits >> k) & 1u) Report(i, i + 1 + k, pass, pair);
            }
        }
        for (std::size_t j = i + 1 + kBlock; minX_[j] <= maxX_[i]; ++j) {
            if (Overlap(i, j)) Report(i, j, pass, pair);
        }
    }
}

}  // namespace korvex
