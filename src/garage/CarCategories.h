#pragma once

#include <array>

namespace korvex::CarCategories {

// The garage's four categories and the car index that runs over them in order: Common 0-19,
// Rare 20-32, Epic 33-40, Special 41-45. Every per-car array of the profile is indexed this way.
inline constexpr int kCategoryCount = 4;
inline constexpr int kCarCount = 46;
inline constexpr int kSpecialCategory = 3;
inline constexpr int kFirstSpecialCar = 41;

inline constexpr std::array<const char*, kCategoryCount> carCategoryNames = {"Common", "Rare",
                                                                             "Epic", "Special"};
// The highest position number in each category, so 20, 13, 8 and 5 cars.
inline constexpr std::array<int, kCategoryCount> maxNumberOfCars = {19, 12, 7, 4};

struct Slot {
    int category = 0;
    int position = 0;
    constexpr bool operator==(const Slot&) const = default;
};

constexpr bool IsCarIndex(int carIndex) {
    return carIndex >= 0 && carIndex < kCarCount;
}
constexpr bool IsSpecialCar(int carIndex) {
    return carIndex >= kFirstSpecialCar && carIndex < kCarCount;
}

// The car index of a position in a category: the cars of the categories before it, plus the
// position.
constexpr int CarNumber(int category, int position) {
    int n = position;
    for (int k = 0; k < category && k < kCategoryCount; ++k)
        n += maxNumberOfCars[static_cast<std::size_t>(k)] + 1;
    return n;
}

// The category and position of a car index (0..45): walk the categories, taking off the cars of
// each one the index lies beyond.
constexpr Slot SlotOf(int carIndex) {
    Slot slot;
    int m = carIndex + 1;
    for (int k = 0; k < kCategoryCount; ++k) {
        const int cars = maxNumberOfCars[static_cast<std::size_t>(k)] + 1;
        if (m > cars && k + 1 < kCategoryCount) {
            slot.category += 1;
            m -= cars;
        } else {
            slot.position = m - 1;
            break;
        }
    }
    return slot;
}

static_assert(CarNumber(kCategoryCount - 1, maxNumberOfCars.back()) == kCarCount - 1);
static_assert(SlotOf(kFirstSpecialCar) == Slot{kSpecialCategory, 0});

}  // namespace korvex::CarCategories
