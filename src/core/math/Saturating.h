#pragma once

#include <concepts>
#include <limits>

namespace korvex {

// A sum that stops at the type's limits instead of wrapping round: saved coins and statistics
// only ever grow by additions, and a profile may come with any value in them.
template <std::integral T, std::integral U>
constexpr T SaturatingAdd(T value, U amount) {
    T sum{};
    if (!__builtin_add_overflow(value, amount, &sum)) return sum;
    return amount > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::integral T, std::integral U>
constexpr void AddSaturating(T& value, U amount) {
    value = SaturatingAdd(value, amount);
}

}  // namespace korvex
