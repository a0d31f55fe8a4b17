/*
 * Decodes received bytes one value after another: each typed read asks Need whether enough bytes
 * are left and moves at_ forward only then. A caller can run a whole sequence of reads and test
 * Failed() once afterwards. Views from Bytes and Text point into the received buffer, so they last
 * only as long as it does.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace korvex::net {

// Reads little-endian values from received bytes, never past their end. The first problem
// sticks: later reads return zeros, and Error() says what went wrong and at which offset.
class WireReader {
public:
    explicit WireReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t U8() { return static_cast<std::uint8_t>(Le(1, "a byte")); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Le(2, "a 16-bit value")); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Le(4, "a 32-bit value")); }
    std::uint64_t U64() { return Le(8, "a 64-bit value"); }
    float F32() {
        const auto bits = static_cast<std::uint32_t>(Le(4, "a float"));
        float v;
        std::memcpy(&v, &bits, 4);
        return v;
    }
    // `count` bytes, empty when fewer are left.
    std::span<const std::uint8_t> Bytes(std::size_t count, const char* what) {
        if (!Need(count, what)) return {};
        auto out = bytes_.subspan(at_, count);
        at_ += count;
        return out;
    }
    // A length byte and that many bytes.
    std::string_view Text(const char* what) {
        // Without a length byte U8 gives 0, and the failure it set makes Bytes return empty too.
        const std::size_t length = U8();
        auto raw = Bytes(length, what);
        return {reinterpret_cast<const char*>(raw.data()), raw.size()};
    }

    void Fail(std::string why) {
        if (error_.empty()) error_ = "byte " + std::to_string(at_) + ": " + std::move(why);
    }
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    std::size_t Offset() const { return at_; }
    std::span<const std::uint8_t> Whole() const { return bytes_; }
    // Zero after a failure as well, so a loop that reads until AtEnd stops; success must still be
    // checked with Failed().
    std::size_t Remaining() const { return Failed() ? 0 : bytes_.size() - at_; }
    bool AtEnd() const { return Remaining() == 0; }

private:
    bool Need(std::size_t count, const char* what) {
        if (Failed()) return false;
        // at_ is at most the size, so this subtraction cannot wrap, whereas at_ + count could for
        // a huge count.
        if (bytes_.size() - at_ < count) {
            Fail(std::string("truncated: ") + what + " needs " + std::to_string(count) +
                 " bytes, " + std::to_string(bytes_.size() - at_) + " left");
            return false;
        }
        return true;
    }
    std::uint64_t Le(std::size_t count, const char* what) {
        if (!Need(count, what)) return 0;
        std::uint64_t v = 0;
        // Bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234; widening to 64 bits first allows shifts up
        // to 56.
        for (std::size_t i = 0; i < count; ++i)
            v |= static_cast<std::uint64_t>(bytes_[at_ + i]) << (8 * i);
        at_ += count;
        return v;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    std::string error_;
};

}  // namespace korvex::net
