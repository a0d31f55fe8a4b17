/*
 * Supplies profile tests with fixture files, sample records and matching binary streams. The
 * sample cars and colors feed both the expected PlayerData and the default stream, so those two
 * agree on the arrays, while the name and numbers are written out in each and must be changed
 * together. Member lists fix the order in which a stream's values follow its class record, and
 * object ids tie references to the arrays placed after it.
 */
#pragma once

// Sample records and a hand-made PlayerData stream, split into parts that tests replace to
// build variants.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "profile/AchievementsData.h"
#include "profile/NrbfStreamBuilder.h"
#include "profile/PlayerData.h"
#include "profile/PlayerStats.h"

namespace korvex::profile_samples {

// The library name the fixture files carry.
inline constexpr std::string_view kFixtureLibrary =
    "GameCode, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

using nrbf_stream::Bytes;

// A file that cannot be opened gives an empty result, not an error, so callers that need the
// content must check for it. Binary mode keeps the bytes as stored.
inline Bytes ReadFixture(const std::string& name) {
    std::ifstream in(std::string(KORVEX_TEST_FIXTURES) + "/nrbf/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadFixtureText(const std::string& name) {
    const Bytes bytes = ReadFixture(name);
    std::string text(bytes.begin(), bytes.end());
    // Drops every line ending at the end of the text, so a .json file saved with a final newline
    // equals a JSON line that has none.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The statistics' fields with their stream names, in stream order.
inline std::vector<std::pair<std::string, std::int32_t*>> StatsFields(PlayerStats& s) {
    // The pointers lead into `s`, so the list is usable only while that record lives, and writing
    // through one changes the record. Tests also write stream values in this order, so moving an
    // entry changes the streams they build.
    return {{"games", &s.games},
            {"kills", &s.kills},
            {"carsUnlocked", &s.carsUnlocked},
            {"fuel", &s.fuel},
            {"speedUp", &s.speedUp},
            {"speedDown", &s.speedDown},
            {"bestSpeed", &s.bestSpeed},
            {"bestTime", &s.bestTime},
            {"bestScore", &s.bestScore},
            {"bestRank", &s.bestRank},
            {"lastScore", &s.lastScore},
            {"total1st", &s.total1st},
            {"killsInOneGame", &s.killsInOneGame},
            {"fuelsInOneGame", &s.fuelsInOneGame},
            {"speedUpInOneGame", &s.speedUpInOneGame},
            {"speedDownInOneGame", &s.speedDownInOneGame},
            {"bestTimeWithoutKills", &s.bestTimeWithoutKills},
            {"achScore", &s.achScore},
            {"totalScoreShare", &s.totalScoreShare},
            {"totalAdsWatched", &s.totalAdsWatched},
            {"totalChallengesCompleted", &s.totalChallengesCompleted},
            {"totalSurviveTime", &s.totalSurviveTime}};
}

// Statistics whose fields all differ (first, first + step, ...), so a swapped pair shows.
inline PlayerStats DistinctStats(std::int32_t first, std::int32_t step) {
    PlayerStats s;
    std::int32_t v = first;
    // With first -40 and step 37, games gets -40, kills -3, carsUnlocked 34, and so on to
    // totalSurviveTime at 737. A step of 0 would make all fields equal and hide a swap.
    for (auto& [name, field] : StatsFields(s)) {
        *field = v;
        v += step;
    }
    return s;
}

inline std::vector<bool> SampleCars() {
    std::vector<bool> cars(PlayerData::kCarCount);
    for (std::size_t i = 0; i < cars.size(); ++i)
        cars[i] = i % 3 == 0 || i == 45;
    return cars;
}

inline std::vector<std::int32_t> SampleColors() {
    std::vector<std::int32_t> colors(PlayerData::kCarCount);
    // Multiplying by 7 modulo 55 scatters the values over 0 to 54, with no repeat within 55
    // neighbouring cars: car 7 gets 49, car 8 gets 1. An array read shifted by one therefore
    // differs.
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = static_cast<std::int32_t>(i * 7 % 55);
    return colors;
}

// What SamplePlayerDataStream() holds.
inline PlayerData SamplePlayerData() {
    PlayerData data;
    data.playerName = "Ace";
    data.playerCoins = 1200;
    data.defaultCar = 21;
    data.carSelectNumber = 1;
    // A negative number shows whether the sign survives reading and writing.
    data.carCategoryNumber = -7;
    const auto cars = SampleCars();
    const auto colors = SampleColors();
    for (std::size_t i = 0; i < PlayerData::kCarCount; ++i) {
        data.playerCars[i] = cars[i];
        data.defaultColors[i] = colors[i];
    }
    return data;
}

inline std::vector<nrbf_stream::MemberSpec> PlayerDataMembers() {
    using namespace nrbf_stream;
    // The order must match PlayerDataStream's parts: name, the four numbers, cars, then colors.
    return {StringMember("playerName"),     IntMember("playerCoins"),
            IntMember("defaultCar"),        IntMember("carSelectNumber"),
            IntMember("carCategoryNumber"), BoolArrayMember("playerCars"),
            IntArrayMember("defaultColors")};
}

// A PlayerData stream as the .NET formatter lays it out, one field per part.
struct PlayerDataStream {
    // The ids link the parts: 1 is the class record, 2 the library, 3 the name, 4 and 5 the
    // arrays. A test that replaces one part must keep its ids in step with the others, since
    // nothing here recomputes them.
    Bytes header = nrbf_stream::Header(1);
    Bytes library = nrbf_stream::Library(2, "TestLib");
    Bytes classRecord = nrbf_stream::ClassRecord(1, "PlayerData", PlayerDataMembers(), 2);
    Bytes name = nrbf_stream::ObjectString(3, "Ace");
    // Coins, default car, select number and category number, as bare values: their types stand in
    // the class record.
    Bytes numbers = nrbf_stream::Cat(
        {nrbf_stream::I32(1200), nrbf_stream::I32(21), nrbf_stream::I32(1), nrbf_stream::I32(-7)});
    Bytes cars = nrbf_stream::Reference(4);
    Bytes colors = nrbf_stream::Reference(5);
    // The arrays follow the whole class record, so the references to 4 and 5 point forward to
    // objects not yet read.
    Bytes objects = nrbf_stream::Cat(
        {nrbf_stream::BoolArray(4, SampleCars()), nrbf_stream::IntArray(5, SampleColors())});
    Bytes end = nrbf_stream::End();

    // Joins the parts as they are at the time of the call, so replacements must be made before it.
    // An emptied part simply drops out of the stream.
    Bytes Build() const {
        return nrbf_stream::Cat(
            {header, library, classRecord, name, numbers, cars, colors, objects, end});
    }
};

inline std::vector<nrbf_stream::MemberSpec> AchievementsMembers() {
    using namespace nrbf_stream;
    return {IntArrayMember("achievementsCurrentLevel"), IntArrayMember("collectRewardCoins"),
            BoolArrayMember("isAchievementComplete"), BoolArrayMember("specialAchievements")};
}

// An AchievementsData stream whose arrays have the given lengths, all zero.
inline Bytes AchievementsStream(std::size_t levels, std::size_t coins, std::size_t complete,
                                std::size_t special) {
    using namespace nrbf_stream;
    // References 3 to 6 pair with the arrays below in member order. Each length is independent, so
    // a test can make one array too short or too long and leave the rest of the stream well
    // formed.
    return Cat(
        {Header(1), Library(2, "TestLib"),
         ClassRecord(1, "AchievementsData", AchievementsMembers(), 2), Reference(3), Reference(4),
         Reference(5), Reference(6), IntArray(3, std::vector<std::int32_t>(levels)),
         IntArray(4, std::vector<std::int32_t>(coins)), BoolArray(5, std::vector<bool>(complete)),
         BoolArray(6, std::vector<bool>(special)), End()});
}

}  // namespace korvex::profile_samples
