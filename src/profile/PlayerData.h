#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "profile/CarIndex.h"

namespace korvex {

// The player's profile, saved as myData.dat. Field order is the stream order.
struct PlayerData {
    static constexpr std::size_t kCarCount = CarIndex::kCount;

    // Absent (not just empty) until the profile is first saved; old files hold either.
    std::optional<std::string> playerName;
    std::int32_t playerCoins = 0;
    std::int32_t defaultCar = 0;
    std::int32_t carSelectNumber = 0;
    std::int32_t carCategoryNumber = 0;
    std::array<bool, kCarCount> playerCars{};
    std::array<std::int32_t, kCarCount> defaultColors{};

    // What a brand-new player starts with: only car 0 unlocked. The last car's entries are
    // left as in a new record.
    static PlayerData FirstLaunch() {
        PlayerData data;
        data.playerName = std::string();
        data.playerCars[0] = true;
        return data;
    }

    bool operator==(const PlayerData&) const = default;
};

}  // namespace korvex
