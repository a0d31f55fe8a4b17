// Feeds arbitrary bytes to the profile decoders. Beyond not crashing, whatever a decoder
// accepts must come back unchanged through the writer, and every refusal must say why.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "profile/ProfileCodec.h"

namespace {

template <korvex::ProfileRecord Record>
void Check(std::span<const std::uint8_t> bytes) {
    const auto result = korvex::Decode<Record>(bytes);
    if (!result.ok()) {
        if (result.error.empty()) std::abort();
        return;
    }
    const auto again = korvex::Decode<Record>(korvex::Encode(result.value, result.libraryName));
    if (!again.ok() || !(again.value == result.value) || again.libraryName != result.libraryName) {
        std::abort();
    }
    if (korvex::ToJsonLine(result.value).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    Check<korvex::PlayerData>(bytes);
    Check<korvex::PlayerStats>(bytes);
    Check<korvex::AchievementsData>(bytes);
    return 0;
}
