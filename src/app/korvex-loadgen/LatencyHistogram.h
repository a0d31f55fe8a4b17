#pragma once

#include <cstdint>
#include <vector>

namespace korvex::loadgen {

// Latencies in 10-microsecond buckets up to 10 s (longer ones count as 10 s); mergeable.
class LatencyHistogram {
public:
    LatencyHistogram();
    void Add(std::int64_t micros);
    void Merge(const LatencyHistogram& other);
    std::uint64_t Count() const { return count_; }
    // The latency below which this fraction of the samples lie, in milliseconds.
    double PercentileMs(double fraction) const;
    double MaxMs() const { return static_cast<double>(maxUs_) / 1000.0; }

private:
    std::vector<std::uint32_t> buckets_;
    std::uint64_t count_ = 0;
    std::int64_t maxUs_ = 0;
};

}  // namespace korvex::loadgen
