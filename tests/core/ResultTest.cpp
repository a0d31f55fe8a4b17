// Failures of a documented kind: told apart by their enum and value, kept when passed on.

#include <gtest/gtest.h>

#include "core/Result.h"

namespace korvex {
namespace {

enum class Lookup { Missing = 1, Refused };
enum class Parse { Damaged = 1 };

Result<int> Find(int key) {
    if (key < 0) return Fail(Lookup::Refused, "negative key");
    if (key > 9) return Fail(Lookup::Missing, "no such key");
    if (key == 0) return Fail("zero");
    return key * 10;
}

Result<void> Use(int key) {
    const auto found = Find(key);
    if (!found) return found.failure();
    return Ok();
}

TEST(ResultTest, FailureKindsAreToldApartAndPassedOn) {
    EXPECT_EQ(*Find(3), 30);
    const Failure missing = Use(12).failure();
    EXPECT_EQ(missing.message, "no such key");
    EXPECT_TRUE(missing.Is(Lookup::Missing));
    EXPECT_FALSE(missing.Is(Lookup::Refused));
    // Same number, another enum: not the same kind.
    EXPECT_FALSE(missing.Is(Parse::Damaged));
    EXPECT_TRUE(Use(-1).failure().Is(Lookup::Refused));
    const Failure plain = Use(0).failure();
    EXPECT_FALSE(plain.Is(Lookup::Missing) || plain.Is(Lookup::Refused));
    EXPECT_EQ(Fail("").message, "unknown error");
}

}  // namespace
}  // namespace korvex
