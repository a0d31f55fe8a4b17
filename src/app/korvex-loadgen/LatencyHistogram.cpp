/*
 * Counts latencies in fixed-width buckets, so that memory and merging cost stay the same however
 * many samples come in. The exact maximum is kept beside the buckets.
 */
#include "LatencyHistogram.h"

#include <algorithm>

namespace korvex::loadgen {

namespace {
constexpr std::int64_t kBucketUs = 10;
constexpr std::size_t kBuckets = 1'000'000;
}  // namespace

LatencyHistogram::LatencyHistogram() : buckets_(kBuckets, 0) {}

void LatencyHistogram::Add(std::int64_t micros) {
    micros = std::max<std::int64_t>(micros, 0);
    const auto bucket =
        std::min<std::size_t>(static_cast<std::size_t>(micros / kBucketUs), kBuckets - 1);
    ++buckets_[bucket];
    ++count_;
    maxUs_ = std::max(maxUs_, micros);
}

void LatencyHistogram::Merge(const LatencyHistogram& other) {
    for (std::size_t i = 0; i < kBuckets; ++i)
        buckets_[i] += other.buckets_[i];
    count_ += other.count_;
    maxUs_ = std::max(maxUs_, other.maxUs_);
}

// Walks the buckets until the running count passes the zero-based rank: 101 samples at 0.5 give
// rank 50. The answer is the bucket's upper edge, so a 25 us sample reads as 0.03 ms.
double LatencyHistogram::PercentileMs(double fraction) const {
    if (count_ == 0) return 0;
    const auto rank = static_cast<std::uint64_t>(fraction * static_cast<double>(count_ - 1));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < kBuckets; ++i) {
        seen += buckets_[i];
        if (seen > rank) return static_cast<double>((i + 1) * kBucketUs) / 1000.0;
    }
    return MaxMs();
}

}  // namespace korvex::loadgen
