#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/Result.h"

namespace korvex::nrbf {

// Little-endian cursor over untrusted bytes. Every read names what it reads, so that running
// out of data gives a message like "truncated at byte 211 while reading array of 46 Int32".
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t Position() const { return position_; }
    std::size_t Size() const { return data_.size(); }
    std::size_t Remaining() const { return data_.size() - position_; }

    // Fails unless `count` more bytes are there. Callers check this before allocating for
    // a length read from the stream.
    Result<void> Require(std::uint64_t count, std::string_view what) const;

    Result<std::uint8_t> ReadByte(std::string_view what);
    Result<std::int32_t> ReadInt32(std::string_view what);
    Result<std::span<const std::uint8_t>> ReadBytes(std::size_t count, std::string_view what);

    // What a string that is not valid UTF-8 does: fail the read, or come out with U+FFFD in
    // place of each malformed byte.
    enum class BadText { Refuse, Replace };
    // A string with its 7-bit encoded length (1 to 5 bytes).
    Result<std::string> ReadLengthPrefixedString(std::string_view what,
                                                 BadText bad = BadText::Refuse);

private:
    Result<std::int32_t> ReadLength(std::string_view what);

    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
};

}  // namespace korvex::nrbf
