#pragma once

#include <cstdint>

namespace korvex {

// The engine's seedable generator (xoshiro128**): the same seed gives the same draws everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x6b6f7276u) { Seed(seed); }
    void Seed(std::uint64_t seed);

    // Integer from [a, b): the upper bound is excluded; a when b <= a.
    int Range(int a, int b);
    // Float from [a, b]: both bounds included.
    float Range(float a, float b);
    // Float from [0, 1], both included.
    float Value() { return Range(0.0f, 1.0f); }
    std::uint32_t NextU32();

private:
    std::uint32_t Below(std::uint32_t bound);  // uniform in [0, bound)
    std::uint32_t s_[4];
};

}  // namespace korvex
