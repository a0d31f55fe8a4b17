#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "profile/AchievementsData.h"
#include "profile/PlayerData.h"
#include "profile/PlayerStats.h"

namespace korvex {

// Library name written into profiles this game creates. Files from earlier builds name
// another library; reading accepts any.
inline constexpr std::string_view kKorvexLibraryName =
    "Korvex, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

template <class T>
concept ProfileRecord = std::same_as<T, PlayerData> || std::same_as<T, PlayerStats> ||
    std::same_as<T, AchievementsData>;

// A record read from a stream, with the library its class was declared in (empty when the
// class was declared as a system class).
template <ProfileRecord Record>
struct Decoded {
    Record record;
    std::string libraryName;
};

// How decoding failed: the stream is damaged, or it is sound and holds another class.
enum class DecodeProblem { Damaged = 1, OtherClass };

// One complete MS-NRBF stream holding the record, laid out and numbered as the .NET binary
// formatter lays out a class with these public fields. A name that is not valid UTF-8 is
// written with U+FFFD in place of the bad bytes.
std::vector<std::uint8_t> Encode(const PlayerData& data,
                                 std::string_view libraryName = kKorvexLibraryName);
std::vector<std::uint8_t> Encode(const PlayerStats& stats,
                                 std::string_view libraryName = kKorvexLibraryName);
std::vector<std::uint8_t> Encode(const AchievementsData& achievements,
                                 std::string_view libraryName = kKorvexLibraryName);

// Reads a stream that must hold exactly one object of the record's class, in any encoding
// the format allows for it: member types given or left to the class's layout, strings inline
// or by reference, arrays in either array record, any Boolean byte but 0 as true, any library
// name. The failure (a DecodeProblem) names the problem and the byte offset.
template <ProfileRecord Record>
Result<Decoded<Record>> Decode(std::span<const std::uint8_t> bytes);

extern template Result<Decoded<PlayerData>> Decode<PlayerData>(std::span<const std::uint8_t>);
extern template Result<Decoded<PlayerStats>> Decode<PlayerStats>(std::span<const std::uint8_t>);
extern template Result<Decoded<AchievementsData>> Decode<AchievementsData>(
    std::span<const std::uint8_t>);

// One line of JSON without a line break: "class" first, then every field in declaration
// order, an absent name as null.
std::string ToJsonLine(const PlayerData& data);
std::string ToJsonLine(const PlayerStats& stats);
std::string ToJsonLine(const AchievementsData& achievements);

}  // namespace korvex
