#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/Result.h"
#include "core/network/NetValue.h"
#include "net/protocol/ItemBlock.h"

namespace korvex::net {

class WireReader;

// Typed items on the wire: a count byte, then per item a tag byte and its value.
enum class ItemTag : std::uint8_t {
    Int = 1,     // 4 bytes, two's complement
    Float = 2,   // 4 bytes IEEE 754, finite
    False = 3,   // no value bytes
    True = 4,    // no value bytes
    String = 5,  // length byte and clean UTF-8
    Vec3 = 6,    // 3 floats
    Quat = 7,    // 4 floats (x, y, z, w)
};

// Appends the items to `out`. Texts are cleaned to fit (CleanText); more than maxCount items,
// a non-finite float or more than maxBytes in all is a failure and leaves `out` as it was.
Result<void> EncodeItems(std::span<const NetValue> values, std::size_t maxCount,
                         std::size_t maxBytes, std::vector<std::uint8_t>& out);

// Checks the items block at the reader's position and steps over it.
ItemBlock ReadItemBlock(WireReader& reader, std::size_t maxCount, std::size_t maxBytes,
                        const char* what);

// The values of a block that ReadItemBlock or EncodeItems produced.
void DecodeItems(ItemBlock block, std::vector<NetValue>& out);

}  // namespace korvex::net
