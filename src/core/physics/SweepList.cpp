/*
 * Keeps box footprints in parallel arrays, one entry per box, which Sort puts in ascending order
 * of lower x edge. Add and Set fill entries at the end and Remove only marks them, so indices hold
 * still until Sort compacts, orders and writes each slot's new index into the caller's position
 * table. Each array runs past the live entries into padding, which Resize restores whenever the
 * count changes.
 */
#include "core/physics/SweepList.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace korvex {

namespace {
// More new items than this (a scene being built) and a full sort beats inserting each.
constexpr std::size_t kMaxInsertions = 64;
constexpr float kInf = std::numeric_limits<float>::infinity();
}  // namespace

void SweepList::Resize(std::size_t n) {
    // Padding boxes lie beyond every finite box in x and overlap nothing.
    const std::size_t total = n + kBlock + 1;
    for (auto* v : {&minX_, &maxX_, &minZ_, &maxZ_})
        v->resize(total);
    slot_.resize(total);
    moved_.resize(total);
    flags_.resize(total);
    for (std::size_t i = n; i < total; ++i) {
        minX_[i] = minZ_[i] = kInf;
        maxX_[i] = maxZ_[i] = -kInf;
        slot_[i] = kGone;
        flags_[i] = 0;
    }
    size_ = n;
}

// Appends out of order and leaves the bounds, moved value and flags to Set. The returned index is
// good until the next Sort, which also gives the slot its first position.
std::size_t SweepList::Add(std::uint32_t slot) {
    const std::size_t i = Size();
    Resize(i + 1);
    slot_[i] = slot;
    ++added_;
    return i;
}

void SweepList::Set(std::size_t i, const Footprint& area, std::uint32_t moved, bool trigger,
                    bool large) {
    minX_[i] = area.minX;
    minZ_[i] = area.minZ;
    maxX_[i] = area.maxX;
    maxZ_[i] = area.maxZ;
    moved_[i] = moved;
    flags_[i] = static_cast<std::uint8_t>((trigger ? kTrigger : 0) | (large ? kLarge : 0));
}

// The entry keeps its place and bounds, so other indices stay valid until Sort closes the gap.
void SweepList::Remove(std::size_t i) {
    slot_[i] = kGone;
    ++removed_;
}

void SweepList::Move(std::size_t from, std::size_t to) {
    minX_[to] = minX_[from];
    maxX_[to] = maxX_[from];
    minZ_[to] = minZ_[from];
    maxZ_[to] = maxZ_[from];
    slot_[to] = slot_[from];
    moved_[to] = moved_[from];
    flags_[to] = flags_[from];
}

void SweepList::Sort(std::vector<std::uint32_t>& position) {
    std::size_t n = Size();
    bool renumber = added_ > 0;
    // Marked entries go first, since kGone must never index position below. Survivors keep their
    // relative order, which leaves the insertion sort little to do.
    if (removed_ > 0) {
        std::size_t out = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (slot_[i] == kGone) continue;
            if (out != i) Move(i, out);
            ++out;
        }
        Resize(out);
        n = out;
        removed_ = 0;
        renumber = true;
    }
    if (added_ > kMaxInsertions) {
        std::vector<std::uint32_t> order(n);
        std::iota(order.begin(), order.end(), 0u);
        // Equal edges keep their order, so every standard library sorts alike.
        std::stable_sort(order.begin(), order.end(),
                         [this](std::uint32_t a, std::uint32_t b) { return minX_[a] < minX_[b]; });
        auto permute = [&order](auto& v) {
            // The copy includes the padding, but only the first n entries are rewritten, so the
            // padding stays intact.
            auto old = v;
            for (std::size_t i = 0; i < order.size(); ++i)
                v[i] = old[order[i]];
        };
        permute(minX_);
        permute(maxX_);
        permute(minZ_);
        permute(maxZ_);
        permute(slot_);
        permute(moved_);
        permute(flags_);
    } else {
        const std::size_t spare = n;  // first padding box
        bool shifted = false;
        for (std::size_t i = 1; i < n; ++i) {
            // Strictly less, so equal edges stay in order. With edges 1, 3, 5, 2, the 2 is parked
            // in the spare entry, 5 and 3 shift right, and it lands at index 1.
            if (!(minX_[i] < minX_[i - 1])) continue;
            shifted = true;
            Move(i, spare);
            std::size_t j = i;
            for (; j > 0 && minX_[spare] < minX_[j - 1]; --j) {
                Move(j - 1, j);
                position[slot_[j]] = static_cast<std::uint32_t>(j);
            }
            Move(spare, j);
            position[slot_[j]] = static_cast<std::uint32_t>(j);
        }
        if (shifted) Resize(n);  // puts the padding box back
    }
    added_ = 0;
    // Without additions or removals, the shifts above have already updated every position that
    // changed.
    if (renumber) {
        for (std::size_t i = 0; i < n; ++i)
            position[slot_[i]] = static_cast<std::uint32_t>(i);
    }
}

}  // namespace korvex
