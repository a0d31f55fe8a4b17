#pragma once

#include <cstdint>

#include "net/protocol/ItemBlock.h"

namespace korvex::net {

// One state message of a networked object: its owner sends it, the server relays it in
// bundles.
struct ObjectState {
    std::uint32_t viewId = 0;
    std::uint32_t sendTime = 0;  // room time, milliseconds modulo 2^32
    ItemBlock items;
};

}  // namespace korvex::net
