/*
 * Packs resting boxes into one flat array, bucket after bucket, by counting first and writing
 * second. A box is stored once for each cell its grown footprint covers, so Remove may have to
 * blank several copies, and the bucket bounds stay as they are until the next Rebuild.
 * AppendMembers reads the remaining boxes back, once each, so they can seed that Rebuild.
 */
#include "core/physics/StaticGrid.h"

#include <limits>

namespace korvex {

namespace {
// Overlaps nothing, so queries need no test for removed items.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr Footprint kNowhere{kInf, kInf, -kInf, -kInf};
}  // namespace

StaticGrid::StaticGrid(float cellSize)
    : invCell_(1.0f / cellSize), margin_(0.25f * cellSize), start_(kSide * kSide + 1, 0) {}

StaticGrid::Span StaticGrid::SpanOf(const Footprint& area, float grow) const {
    return {Cell(area.minX - grow), Cell(area.minZ - grow), Cell(area.maxX + grow),
            Cell(area.maxZ + grow)};
}

void StaticGrid::Rebuild(const std::vector<Entry>& entries) {
    // Counting sort into the buckets: no per-bucket allocation.
    std::fill(start_.begin(), start_.end(), 0);
    for (const Entry& e : entries) {
        const Span s = SpanOf(e.area, margin_);
        for (std::int32_t z = s.z0; z <= s.z1; ++z) {
            for (std::int32_t x = s.x0; x <= s.x1; ++x)
                ++start_[Bucket(x, z) + 1];
        }
    }
    // Turns counts into start offsets: bucket counts 2, 0, 3 stand here as 0, 2, 0, 3 and become
    // 0, 2, 2, 5.
    for (std::size_t b = 1; b < start_.size(); ++b)
        start_[b] += start_[b - 1];
    items_.assign(start_.back() + 2, {kNowhere, kGone, false});
    // The write cursors are a copy, as start_ must keep the bucket bounds.
    fill_.assign(start_.begin(), start_.end() - 1);
    for (const Entry& e : entries) {
        const Span s = SpanOf(e.area, margin_);
        for (std::int32_t z = s.z0; z <= s.z1; ++z) {
            for (std::int32_t x = s.x0; x <= s.x1; ++x)
                items_[fill_[Bucket(x, z)]++] = {e.area, e.slot, e.trigger};
        }
    }
    members_ = entries.size();
    removed_ = 0;
}

// `area` must equal the one given to Rebuild, or the span misses copies. The counts change whether
// or not a copy was found, so call this once per binned box.
void StaticGrid::Remove(std::uint32_t slot, const Footprint& area) {
    const Span s = SpanOf(area, margin_);
    for (std::int32_t z = s.z0; z <= s.z1; ++z) {
        for (std::int32_t x = s.x0; x <= s.x1; ++x) {
            const std::uint32_t b = Bucket(x, z);
            for (std::uint32_t i = start_[b]; i < start_[b + 1]; ++i) {
                if (items_[i].slot == slot) items_[i] = {kNowhere, kGone, false};
            }
        }
    }
    --members_;
    ++removed_;
}

void StaticGrid::AppendMembers(std::vector<Entry>& out) const {
    for (std::uint32_t b = 0; b + 1 < start_.size(); ++b) {
        for (std::uint32_t i = start_[b], end = start_[b + 1]; i < end; ++i) {
            const Item& it = items_[i];
            if (it.slot != kGone && HomeBucket(it.area) == b)
                out.push_back({it.slot, it.area, it.trigger});
        }
    }
}

}  // namespace korvex
