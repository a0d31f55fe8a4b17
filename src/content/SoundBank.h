#pragma once

#include <memory>
#include <string_view>

#include "core/services/Audio.h"

namespace korvex::SoundBank {

// The game's sounds, made by code on first use and shared: "match_music" (a loop), "button_click",
// "explosion", "pickup", "speed_up", "speed_down", "coin", "coin_collect" (a reward collection's
// coins landing), "unlock". Unknown names give nullptr.
std::shared_ptr<const AudioClip> Get(std::string_view name);

}  // namespace korvex::SoundBank
