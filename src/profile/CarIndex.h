#pragma once

#include <array>
#include <cstddef>

// The car index: 0 to 45, one car everywhere (the car templates, the garage's catalogs and the
// profile's per-car arrays), running through the garage's categories in order.
namespace korvex::CarIndex {

inline constexpr int kCount = 46;

enum class Category { Common, Rare, Epic, Special };
inline constexpr std::array<int, 4> kCarsPerCategory = {20, 13, 8, 5};

// The first car index of a category: Common 0, Rare 20, Epic 33, Special 41.
constexpr int FirstOf(Category category) {
    int first = 0;
    for (int c = 0; c < static_cast<int>(category); ++c)
        first += kCarsPerCategory[static_cast<std::size_t>(c)];
    return first;
}

constexpr int CountOf(Category category) {
    return kCarsPerCategory[static_cast<std::size_t>(category)];
}

constexpr Category CategoryOf(int index) {
    if (index < FirstOf(Category::Rare)) return Category::Common;
    if (index < FirstOf(Category::Epic)) return Category::Rare;
    if (index < FirstOf(Category::Special)) return Category::Epic;
    return Category::Special;
}

static_assert(FirstOf(Category::Special) + CountOf(Category::Special) == kCount);

}  // namespace korvex::CarIndex
