/*
 * Keeps one lower and one upper bound on the clock offset and turns them into a server time: the
 * middle when both are valid, otherwise the one there is. A sample that contradicts the opposite
 * bound invalidates that bound.
 */
#include "net/client/ClockSync.h"

namespace korvex::net {

void ClockSync::SetExact(std::int64_t offsetUs) {
    lower_ = {offsetUs, 0, true};
    upper_ = {offsetUs, 0, true};
    exact_ = true;
}

void ClockSync::AddLowerBound(std::int64_t serverUs, std::int64_t localUs) {
    if (exact_) return;
    const std::int64_t offset = serverUs - localUs;
    // The old bound is compared as loosened by age: 1000 us taken 10 s ago has sunk to -1000, so a
    // sample of 0 replaces it.
    if (!lower_.valid || offset >= Lower(localUs)) lower_ = {offset, localUs, true};
    // A lower bound above the upper one means a clock jumped: the old bound is wrong.
    if (upper_.valid && offset > Upper(localUs)) upper_.valid = false;
}

void ClockSync::AddUpperBound(std::int64_t serverUs, std::int64_t localUs) {
    if (exact_) return;
    const std::int64_t offset = serverUs - localUs;
    if (!upper_.valid || offset <= Upper(localUs)) upper_ = {offset, localUs, true};
    if (lower_.valid && offset < Lower(localUs)) lower_.valid = false;
}

std::int64_t ClockSync::ServerTimeUs(std::int64_t localUs) const {
    if (Bounded()) return localUs + (Lower(localUs) + Upper(localUs)) / 2;
    if (lower_.valid) return localUs + Lower(localUs);
    if (upper_.valid) return localUs + Upper(localUs);
    return 0;
}

std::int64_t ClockSync::ErrorUs(std::int64_t localUs) const {
    if (!Bounded()) return -1;
    return (Upper(localUs) - Lower(localUs)) / 2;
}

std::int64_t ClockSync::UnwrapMs(std::uint32_t stampMs, std::int64_t referenceMs) {
    constexpr std::int64_t kWrap = std::int64_t{1} << 32;
    std::int64_t value = (referenceMs & ~(kWrap - 1)) | stampMs;
    // Picks the value nearest the reference: with the reference 5 ms past a wrap and the stamp 2
    // ms before it, one wrap comes off.
    if (value - referenceMs > kWrap / 2) value -= kWrap;
    if (referenceMs - value > kWrap / 2) value += kWrap;
    return value;
}

}  // namespace korvex::net
