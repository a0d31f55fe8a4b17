#pragma once

#include <string>
#include <vector>

#include "achievements/Achievements.h"
#include "core/math/Color.h"

namespace korvex::Catalogs {

// The 45 paint colours of assets/colors.json, in order.
std::vector<Color> LoadColors();
// The 1260 bot names of assets/bot_names.txt, in order.
std::vector<std::string> LoadBotNames();
// The sixteen achievement definitions of assets/achievements.json, in achievement order.
std::vector<Achievements> LoadAchievements();

}  // namespace korvex::Catalogs
