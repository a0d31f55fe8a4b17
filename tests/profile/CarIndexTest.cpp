// The car index across the garage's categories: Common 0-19, Rare 20-32, Epic 33-40,
// Special 41-45.

#include <gtest/gtest.h>

#include "profile/CarIndex.h"

namespace korvex {
namespace {

using CarIndex::Category;

TEST(CarIndex, CarIndicesMapToCategoryAndPositionAndBack) {
    struct Case {
        int car;
        Category category;
        int position;
    };
    // The first and last car of each category, where an error of one would show. Car 40 is Epic at
    // position 7, since Epic starts at 33 and 40 - 33 = 7.
    for (const Case& c :
         {Case{0, Category::Common, 0}, Case{19, Category::Common, 19}, Case{20, Category::Rare, 0},
          Case{32, Category::Rare, 12}, Case{33, Category::Epic, 0}, Case{40, Category::Epic, 7},
          Case{41, Category::Special, 0}, Case{45, Category::Special, 4}}) {
        EXPECT_EQ(CarIndex::CategoryOf(c.car), c.category) << "car " << c.car;
        EXPECT_EQ(CarIndex::PositionOf(c.car), c.position) << "car " << c.car;
        EXPECT_EQ(CarIndex::IndexOf(c.category, c.position), c.car);
        EXPECT_EQ(CarIndex::IsSpecial(c.car), c.category == Category::Special) << "car " << c.car;
    }
    // The pairs above test the edges; this round trip covers the cars in between.
    for (int car = 0; car < CarIndex::kCount; ++car)
        EXPECT_EQ(CarIndex::IndexOf(CarIndex::CategoryOf(car), CarIndex::PositionOf(car)), car);
    // The nearest values on either side of the valid range, 0 to kCount - 1.
    for (int outside : {-1, CarIndex::kCount}) {
        EXPECT_FALSE(CarIndex::IsCar(outside));
        EXPECT_FALSE(CarIndex::IsSpecial(outside));
    }
}

TEST(CarIndex, ASliceIsOneCategoryOfACarIndexList) {
    std::vector<int> all(CarIndex::kCount);
    for (int i = 0; i < CarIndex::kCount; ++i)
        all[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(CarIndex::Slice(all, Category::Epic),
              (std::vector<int>{33, 34, 35, 36, 37, 38, 39, 40}));
    EXPECT_EQ(CarIndex::Slice(all, Category::Special).front(), 41);
    // The list now ends at 44, while Special needs 41 to 45. The slice is empty rather than the
    // four cars that are left. Rare ends at 32, so it is still complete with 13.
    all.pop_back();
    EXPECT_TRUE(CarIndex::Slice(all, Category::Special).empty()) << "a short list gives nothing";
    EXPECT_EQ(CarIndex::Slice(all, Category::Rare).size(), 13u);
}

}  // namespace
}  // namespace korvex
