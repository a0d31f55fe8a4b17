/*
 * Reads integers, byte runs and strings from a span, front to back. Reads are checked by Require
 * before data is touched, so a short stream becomes a failure naming what was being read. The
 * methods share the cursor position_; a failed length or string read can leave it partway through
 * the item.
 */
#include "profile/nrbf/ByteReader.h"

#include "core/services/Utf8.h"
#include "profile/nrbf/NrbfFailure.h"

namespace korvex::nrbf {

Result<void> ByteReader::Require(std::uint64_t count, std::string_view what) const {
    // Comparing with what remains avoids adding count to the position, a sum that could overflow.
    if (count <= Remaining()) return Ok();
    std::string message = "truncated at byte " + std::to_string(Size()) + " while reading ";
    message += what;
    // With no bytes left the start equals the size already given, so it is left out.
    if (position_ < Size()) {
        message += " starting at byte " + std::to_string(position_);
    }
    return Fail(message);
}

Result<std::uint8_t> ByteReader::ReadByte(std::string_view what) {
    NRBF_TRY(Require(1, what));
    return data_[position_++];
}

Result<std::int32_t> ByteReader::ReadInt32(std::string_view what) {
    NRBF_TRY(Require(4, what));
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // The lowest byte comes first: 01 02 00 00 gives 1 + 2 * 256 = 513.
        value |= static_cast<std::uint32_t>(data_[position_ + i]) << (8 * i);
    }
    position_ += 4;
    return static_cast<std::int32_t>(value);
}

Result<std::span<const std::uint8_t>> ByteReader::ReadBytes(std::size_t count,
                                                            std::string_view what) {
    NRBF_TRY(Require(count, what));
    const auto bytes = data_.subspan(position_, count);
    position_ += count;
    return bytes;
}

Result<std::int32_t> ByteReader::ReadLength(std::string_view what) {
    const std::size_t start = position_;
    std::string lengthWhat = "length of ";
    lengthWhat += what;
    std::uint32_t value = 0;
    // Each byte carries seven bits, lowest group first, and its top bit says that more follow: AC
    // 02 gives 44 + (2 << 7) = 300.
    for (int i = 0; i < 5; ++i) {
        NRBF_TRY_ASSIGN(const std::uint8_t byte, ReadByte(lengthWhat));
        if (i == 4) {
            // Only three bits are left for a 31-bit length; a set bit 3 would make it
            // negative, anything above that cannot be a length at all.
            if (byte & 0xF0) {
                return FailAt(start, "fifth byte of the " + lengthWhat + " has its high bits set");
            }
            if (byte & 0x08) return FailAt(start, "negative " + lengthWhat);
        }
        value |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0) break;
    }
    return static_cast<std::int32_t>(value);
}

Result<std::string> ByteReader::ReadLengthPrefixedString(std::string_view what, BadText bad) {
    NRBF_TRY_ASSIGN(const std::int32_t length, ReadLength(what));
    // Taken after the prefix, so that adding the offset of a bad byte within the text gives its
    // place in the stream.
    const std::size_t start = position_;
    NRBF_TRY_ASSIGN(const auto bytes,
                    ReadBytes(static_cast<std::size_t>(length),
                              std::string(what) + " of " + std::to_string(length) + " bytes"));
    std::string text(bytes.begin(), bytes.end());
    if (const auto at = Utf8::FindInvalid(text)) {
        if (bad == BadText::Replace) return Utf8::ReplaceInvalid(text);
        return FailAt(start + *at, "invalid UTF-8 in " + std::string(what));
    }
    return text;
}

}  // namespace korvex::nrbf
