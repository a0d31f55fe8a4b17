#pragma once

#include <cstdint>

namespace korvex::net {

// Estimates the server's clock from bounds. A message the server stamped at S and this side
// saw at local time C says offset >= S - C (it took some time to arrive); a ping sent at local
// time C that the server stamped at S on arrival says offset <= S - C. The estimate is the
// middle of the tightest bounds; a bound loosens with its age by what two clocks may drift, so
// fresh samples take over. Delays only ever loosen a bound, so late or retransmitted samples
// cannot pull the estimate off.
class ClockSync {
public:
    // offset = server time - local time, in microseconds.
    void AddLowerBound(std::int64_t serverUs, std::int64_t localUs);
    void AddUpperBound(std::int64_t serverUs, std::int64_t localUs);

    // The offset is known exactly (the server runs in this process on the same clock); later
    // samples are ignored.
    void SetExact(std::int64_t offsetUs);

    bool Synced() const { return lower_.valid || upper_.valid; }
    // Both kinds of bound, so the estimate has a known error.
    bool Bounded() const { return lower_.valid && upper_.valid; }
    std::int64_t ServerTimeUs(std::int64_t localUs) const;
    // Half the width between the bounds (how far off the estimate may be); -1 unbounded.
    std::int64_t ErrorUs(std::int64_t localUs) const;

    // The full value of a 32-bit millisecond stamp taken near `referenceMs`.
    static std::int64_t UnwrapMs(std::uint32_t stampMs, std::int64_t referenceMs);

private:
    struct Bound {
        std::int64_t offset = 0;
        std::int64_t at = 0;  // local time of the sample
        bool valid = false;
    };
    // Drift allowance: 200 parts per million of a bound's age.
    std::int64_t Slack(const Bound& b, std::int64_t localUs) const {
        return !exact_ && localUs > b.at ? (localUs - b.at) / 5000 : 0;
    }
    std::int64_t Lower(std::int64_t localUs) const {
        return lower_.offset - Slack(lower_, localUs);
    }
    std::int64_t Upper(std::int64_t localUs) const {
        return upper_.offset + Slack(upper_, localUs);
    }

    Bound lower_;
    Bound upper_;
    bool exact_ = false;
};

}  // namespace korvex::net
