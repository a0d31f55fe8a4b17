#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace korvex::nrbf {

// Little-endian output buffer.
class ByteWriter {
public:
    void WriteByte(std::uint8_t value) { bytes_.push_back(value); }
    void WriteInt32(std::int32_t value);
    // The bytes of `text` after a 7-bit encoded length. Throws std::length_error past the
    // format's 31-bit limit.
    void WriteLengthPrefixedString(std::string_view text);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace korvex::nrbf
