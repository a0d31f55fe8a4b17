/*
 * Appends integers and length-prefixed strings to a growing byte buffer, lowest byte first
 * whatever the host's byte order.
 */
#include "profile/nrbf/ByteWriter.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace korvex::nrbf {

void ByteWriter::WriteInt32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void ByteWriter::WriteLengthPrefixedString(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("string too long for a length-prefixed string");
    }
    auto length = static_cast<std::uint32_t>(text.size());
    // Seven bits go out per byte, low group first, and a set top bit means more follow: 300
    // becomes AC 02.
    while (length >= 0x80) {
        bytes_.push_back(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    bytes_.push_back(static_cast<std::uint8_t>(length));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

}  // namespace korvex::nrbf
