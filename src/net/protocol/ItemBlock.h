#pragma once

#include <cstdint>
#include <span>

namespace korvex::net {

// Encoded typed items (the arguments of a room message or the state of an object): a count
// byte and the items, already checked by the decoder. It points into the bytes it was read
// from or encoded into, which must outlive it.
struct ItemBlock {
    std::span<const std::uint8_t> bytes;
    std::uint8_t Count() const { return bytes.empty() ? 0 : bytes[0]; }
};

}  // namespace korvex::net
