#pragma once

#include <cstdint>
#include <string>

#include "core/math/Quat.h"
#include "core/math/Vec3.h"

namespace korvex::net {

// How a networked object is made: from which template, where, in which interest group, and
// when (room time, milliseconds modulo 2^32).
struct ObjectSpawn {
    std::string templateName;
    Vec3 position;
    Quat rotation;
    std::uint8_t group = 0;
    std::uint32_t sendTime = 0;
};

}  // namespace korvex::net
