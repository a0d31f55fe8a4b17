#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace korvex::net {

// Appends little-endian values to a byte buffer.
class WireWriter {
public:
    explicit WireWriter(std::vector<std::uint8_t>& out) : out_(&out) {}

    void U8(std::uint8_t v) { out_->push_back(v); }
    void U16(std::uint16_t v) { Le(v, 2); }
    void U32(std::uint32_t v) { Le(v, 4); }
    void U64(std::uint64_t v) { Le(v, 8); }
    void F32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Bytes(std::span<const std::uint8_t> bytes) {
        out_->insert(out_->end(), bytes.begin(), bytes.end());
    }
    // A length byte and the bytes; callers keep texts within 255 bytes (the rest is cut).
    void Text(std::string_view text) {
        if (text.size() > 255) text = text.substr(0, 255);
        U8(static_cast<std::uint8_t>(text.size()));
        out_->insert(out_->end(), text.begin(), text.end());
    }

    std::size_t Size() const { return out_->size(); }
    // Overwrites a 16-bit value written earlier (a length known only afterwards).
    void PatchU16(std::size_t at, std::uint16_t v) {
        (*out_)[at] = static_cast<std::uint8_t>(v);
        (*out_)[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }

private:
    void Le(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out_->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    std::vector<std::uint8_t>* out_;
};

}  // namespace korvex::net
