#pragma once

#include <string_view>
#include <vector>

#include "core/Result.h"
#include "profile/Achievements.h"

namespace korvex::AchievementCatalog {

inline constexpr std::size_t kAchievementCount = 16;
inline constexpr std::string_view kAssetName = "achievements.json";

// Reads the sixteen definitions: a JSON array of 16 objects {"name": text, "targets": [5
// integers], "rewards": [5 integers, none negative]}, in achievement order. Anything else is
// refused with a message naming the entry and the field.
Result<std::vector<Achievements>> Parse(std::string_view json);

// The definitions embedded in the game (assets/achievements.json).
Result<std::vector<Achievements>> Load();

}  // namespace korvex::AchievementCatalog
