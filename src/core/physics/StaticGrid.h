#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/physics/Footprint.h"

namespace korvex {

// Boxes at rest, binned by footprint in a uniform grid over x/z. A box is binned in every cell
// its footprint grown by a margin touches, so a query no wider than the margin looks in the one
// cell of its centre. The grid wraps every kSide cells, so its memory is fixed however far apart
// the boxes are (boxes a wrap apart share cells and are told apart by their footprints). The
// bins are flat arrays, rebuilt in one go; a box leaves on its own.
class StaticGrid {
public:
    static constexpr std::uint32_t kGone = 0xffffffffu;
    struct Entry {
        std::uint32_t slot;
        Footprint area;
        bool trigger;
    };

    explicit StaticGrid(float cellSize);

    // A footprint spanning more cells than this is better swept than binned.
    bool Fits(const Footprint& area) const;
    // Bins exactly these boxes; each must fit.
    void Rebuild(const std::vector<Entry>& entries);
    // Takes out a binned box, given the footprint it was binned with.
    void Remove(std::uint32_t slot, const Footprint& area);
    std::size_t Size() const { return members_; }
    std::size_t Removed() const { return removed_; }
    // Appends every binned box once.
    void AppendMembers(std::vector<Entry>& out) const;

    // Calls hit(slot) once for every binned box whose footprint overlaps `area`; with
    // `trigger` false, only for trigger boxes.
    template <class F>
    void Query(const Footprint& area, bool trigger, F&& hit) const;

private:
    static constexpr int kSide = 64;
    static constexpr float kMaxCells = 64;
    // Far enough for any world, small enough for int arithmetic on cell numbers.
    static constexpr float kCellLimit = 1 << 28;
    struct Item {
        Footprint area;
        std::uint32_t slot;
        bool trigger;
    };
    struct Span {
        std::int32_t x0, z0, x1, z1;
    };

    std::int32_t Cell(float v) const;
    Span SpanOf(const Footprint& area, float grow) const;
    // The first cell a binned box is in, to report it from that cell only.
    std::uint32_t HomeBucket(const Footprint& area) const {
        return Bucket(Cell(area.minX - margin_), Cell(area.minZ - margin_));
    }
    static std::uint32_t Bucket(std::int32_t x, std::int32_t z) {
        return static_cast<std::uint32_t>(x & (kSide - 1)) +
               static_cast<std::uint32_t>(z & (kSide - 1)) * kSide;
    }
    template <class F>
    void QuerySpan(const Footprint& area, bool trigger, F&& hit) const;
    template <class F>
    void QueryEverything(const Footprint& area, bool trigger, F&& hit) const;

    float invCell_;
    float margin_;
    std::vector<std::uint32_t> start_;  // bucket b holds items_[start_[b], start_[b + 1])
    std::vector<Item> items_;           // and two empty ones
    std::vector<std::uint32_t> fill_;
    std::size_t members_ = 0;
    std::size_t removed_ = 0;
};

inline bool StaticGrid::Fits(const Footprint& area) const {
    // A width of w cells touches at most w + 2 of them; no rounding needed.
    const float wx = (area.maxX - area.minX + 2 * margin_) * invCell_ + 2;
    const float wz = (area.maxZ - area.minZ + 2 * margin_) * invCell_ + 2;
    return wx * wz <= kMaxCells;
}

inline std::int32_t StaticGrid::Cell(float v) const {
    // Rounds down without a call into libm.
    const float c = std::clamp(v * invCell_, -kCellLimit, kCellLimit);
    const auto i = static_cast<std::int32_t>(c);
    return c < static_cast<float>(i) ? i - 1 : i;
}

template <class F>
void StaticGrid::Query(const Footprint& area, bool trigger, F&& hit) const {
    if (members_ == 0) return;
    // Up to a little under the margin on each side, so rounding cannot take the centre out.
    if (area.maxX - area.minX > 1.9f * margin_ || area.maxZ - area.minZ > 1.9f * margin_) {
        QuerySpan(area, trigger, hit);
        return;
    }
    // Every binned box it can touch is binned in its centre's cell, once.
    const std::uint32_t b =
        Bucket(Cell(0.5f * (area.minX + area.maxX)), Cell(0.5f * (area.minZ + area.maxZ)));
    std::uint32_t i = start_[b];
    const std::uint32_t end = start_[b + 1];
    auto meets = [&](const Item& it) { return (trigger | it.trigger) & it.area.Overlaps(area); };
    // Most cells hold no more than two boxes: test two without branching on the count (the
    // items end in two empty ones).
    const bool first = (i < end) & meets(items_[i]);
    const bool second = (i + 1 < end) & meets(items_[i + 1]);
    if (first) hit(items_[i].slot);
    if (second) hit(items_[i + 1].slot);
    for (i += 2; i < end; ++i) {
        if (meets(items_[i])) hit(items_[i].slot);
    }
}

template <class F>
void StaticGrid::QuerySpan(const Footprint& area, bool trigger, F&& hit) const {
    const Span q = SpanOf(area, 0);
    if (q.x1 - q.x0 >= kSide || q.z1 - q.z0 >= kSide) {
        QueryEverything(area, trigger, hit);
        return;
    }
    for (std::int32_t z = q.z0; z <= q.z1; ++z) {
        for (std::int32_t x = q.x0; x <= q.x1; ++x) {
            const std::uint32_t b = Bucket(x, z);
            for (std::uint32_t i = start_[b], end = start_[b + 1]; i < end; ++i) {
                const Item& it = items_[i];
                if (!trigger && !it.trigger) continue;
                // Also skips removed items and boxes a wrap away.
                if (!it.area.Overlaps(area)) continue;
                // Both spans cover their first shared cell: report the pair there only.
                const std::int32_t x0 = Cell(it.area.minX - margin_);
                const std::int32_t z0 = Cell(it.area.minZ - margin_);
                if (std::max(x0, q.x0) != x || std::max(z0, q.z0) != z) continue;
                hit(it.slot);
            }
        }
    }
}

template <class F>
void StaticGrid::QueryEverything(const Footprint& area, bool trigger, F&& hit) const {
    for (std::uint32_t b = 0; b + 1 < start_.size(); ++b) {
        for (std::uint32_t i = start_[b], end = start_[b + 1]; i < end; ++i) {
            const Item& it = items_[i];
            if ((trigger || it.trigger) && it.area.Overlaps(area) && HomeBucket(it.area) == b)
                hit(it.slot);
        }
    }
}

}  // namespace korvex
