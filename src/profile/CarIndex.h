#pragma once

#include <array>
#include <cstddef>
#include <vector>

// The car index: 0 to 45, one car everywhere (the car templates, the garage's catalogs and the
// profile's per-car arrays), running through the garage's categories in order.
namespace korvex::CarIndex {

inline constexpr int kCount = 46;

enum class Category { Common, Rare, Epic, Special };
inline constexpr std::array<int, 4> kCarsPerCategory = {20, 13, 8, 5};
inline constexpr int kCategoryCount = static_cast<int>(kCarsPerCategory.size());

constexpr bool IsCar(int index) {
    return index >= 0 && index < kCount;
}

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

// A car's place in its category, from 0: car 20 is Rare 0.
constexpr int PositionOf(int index) {
    return index - FirstOf(CategoryOf(index));
}

// The car at a place in a category: Rare 0 is car 20.
constexpr int IndexOf(Category category, int position) {
    return FirstOf(category) + position;
}

constexpr bool IsSpecial(int index) {
    return IsCar(index) && CategoryOf(index) == Category::Special;
}

// The entries of one category from a list kept in car-index order (empty when it is short).
template <class T>
std::vector<T> Slice(const std::vector<T>& all, Category category) {
    const auto first = static_cast<std::size_t>(FirstOf(category));
    const auto count = static_cast<std::size_t>(CountOf(category));
    if (all.size() < first + count) return {};
    return {all.begin() + static_cast<std::ptrdiff_t>(first),
            all.begin() + static_cast<std::ptrdiff_t>(first + count)};
}

static_assert(FirstOf(Category::Special) + CountOf(Category::Special) == kCount);
static_assert(IndexOf(CategoryOf(45), PositionOf(45)) == 45 && PositionOf(41) == 0);

}  // namespace korvex::CarIndex
