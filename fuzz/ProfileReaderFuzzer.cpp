// Feeds arbitrary bytes to the profile decoders. Beyond not crashing, whatever a decoder
// accepts must come back unchanged through the writer, and every refusal must say why and of
// which kind it is.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "profile/ProfileCodec.h"

namespace {

template <korvex::ProfileRecord Record>
void Check(std::span<const std::uint8_t> bytes) {
    using korvex::DecodeProblem;
    const auto result = korvex::Decode<Record>(bytes);
    if (!result) {
        const korvex::Failure failure = result.failure();
        if (failure.message.empty()) std::abort();
        if (!failure.Is(DecodeProblem::Damaged) && !failure.Is(DecodeProblem::OtherClass)) {
            std::abort();
        }
        return;
    }
    const auto again = korvex::Decode<Record>(korvex::Encode(result->record, result->libraryName));
    if (!again || !(again->record == result->record) || again->libraryName != result->libraryName) {
        std::abort();
    }
    if (korvex::ToJsonLine(result->record).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    Check<korvex::PlayerData>(bytes);
    Check<korvex::PlayerStats>(bytes);
    Check<korvex::AchievementsData>(bytes);
    return 0;
}
