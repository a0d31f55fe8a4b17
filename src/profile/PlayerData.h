#pragma once

#include <array>
#include <optional>
#include <string>

namespace korvex {

// The saved profile (myData.dat), fields in stream order.
struct PlayerData {
    std::optional<std::string> playerName;
    int playerCoins = 0;
    int defaultCar = 0;
    int carSelectNumber = 0;
    int carCategoryNumber = 0;
    std::array<bool, 46> playerCars{};
    std::array<int, 46> defaultColors{};

    bool operator==(const PlayerData&) const = default;
};

}  // namespace korvex
