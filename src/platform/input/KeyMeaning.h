#pragma once

#include <optional>

#include "core/input/Input.h"
#include "platform/input/PointerMapper.h"

namespace korvex {

// What a keyboard key means to the game; each window backend translates its own key codes.
struct KeyMeaning {
    std::optional<Key> key;                    // the engine key it is
    std::optional<PointerMapper::Side> steer;  // the screen half it holds
    bool pause = false;                        // the key bound to pause (when it is not Escape)
};

}  // namespace korvex
