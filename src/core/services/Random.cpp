/*
 * A seeded xoshiro128** generator: Seed fills the four state words, NextU32 advances them, and the
 * other draws go through Below. Equal seeds and equal calls give equal results.
 */
#include "core/services/Random.h"

namespace korvex {

namespace {
// Advances x in place, so successive calls give different words.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
// k must be 1 to 31; a shift by 32 is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    std::uint64_t a = SplitMix(x);
    std::uint64_t b = SplitMix(x);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    // From an all-zero state NextU32 would return 0 forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::NextU32() {
    std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

// bound must not be 0. For 10 the threshold is 6, leaving 4294967290 accepted values, a multiple
// of 10.
std::uint32_t Random::Below(std::uint32_t bound) {
    // Rejection keeps the draw unbiased.
    std::uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        std::uint32_t r = NextU32();
        if (r >= threshold) return r % bound;
    }
}

// b is excluded: Range(3, 6) gives 3, 4 or 5.
int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Widened first, since b - a can overflow an int.
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(static_cast<std::int64_t>(a) + Below(span));
}

float Random::Range(float a, float b) {
    // 2^24 + 1 equally likely steps so both ends can come out.
    constexpr std::uint32_t kSteps = 1u << 24;
    float f = static_cast<float>(Below(kSteps + 1)) / static_cast<float>(kSteps);
    float v = a + (b - a) * f;
    // Rounding in a + (b - a) can miss b.
    if (f == 1.0f) v = b;
    return v;
}

}  // namespace korvex
