#pragma once

namespace korvex::CarLayers {

// The layers of the car bodies. The pickups react to these two alone; a bot's body is also told
// from other cars by its layer.
inline constexpr int kCarBody = 10;  // the player cars: solo, online and tutorial
inline constexpr int kBotBody = 8;

constexpr bool IsCarBody(int layer) {
    return layer == kCarBody || layer == kBotBody;
}

}  // namespace korvex::CarLayers
