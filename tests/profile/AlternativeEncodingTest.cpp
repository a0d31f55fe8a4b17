// Streams that encode the same profile differently from the way the game writes it, all of
// which the format allows and the reader must accept.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "profile/ProfileCodec.h"
#include "profile/ProfileTestSamples.h"

namespace korvex {
namespace {

using namespace nrbf_stream;
using profile_samples::PlayerDataMembers;
using profile_samples::PlayerDataStream;
using profile_samples::SampleCars;
using profile_samples::SampleColors;

struct AlternativeCase {
    const char* label;
    // Edits the parts of the sample stream before they are put together by Build. A part that is
    // left alone keeps the form in which the game writes it.
    std::function<void(PlayerDataStream&)> change;
    // Applied to the sample profile to get the expected record. It does nothing by default, since
    // most encodings change the bytes and not the values.
    std::function<void(PlayerData&)> expectedChange = [](PlayerData&) {};
    std::string expectedLibrary = "TestLib";
};

// Each case starts from a fresh stream and a fresh expected record, changes both, and then
// compares the decoded record and library name. A new case therefore needs to state only its
// differences.
TEST(AlternativeEncodingTest, ReadsTheSameProfileFromEveryAllowedEncoding) {
    const AlternativeCase cases[] = {
        {"as the game writes it", [](PlayerDataStream&) {}},
        {"string by reference to an earlier record",
         [](PlayerDataStream& s) {
             // The string record with id 3 comes before the class record, so the reference in the
             // name's place points back to an object that has already been read.
             s.library = Cat({s.library, ObjectString(3, "Ace")});
             s.name = Reference(3);
         }},
        {"string by reference to a later record",
         [](PlayerDataStream& s) {
             // Here the reference comes first and the string with id 3 follows among the later
             // objects, so the reader cannot settle the name when it meets the reference.
             s.name = Reference(3);
             s.objects = Cat({s.objects, ObjectString(3, "Ace")});
         }},
        {"null name", [](PlayerDataStream& s) { s.name = Null(); },
         [](PlayerData& d) { d.playerName.reset(); }},
        {"null name as a run of one (short count)",
         [](PlayerDataStream& s) { s.name = NullMultiple256(1); },
         [](PlayerData& d) { d.playerName.reset(); }},
        {"null name as a run of one (long count)",
         [](PlayerDataStream& s) { s.name = NullMultiple(1); },
         [](PlayerData& d) { d.playerName.reset(); }},
        {"arrays inline",
         [](PlayerDataStream& s) {
             // The arrays stand in the places of the member values, with the ids 4 and 5. The
             // objects part has to be emptied, or the same ids would be defined twice.
             s.cars = BoolArray(4, SampleCars());
             s.colors = IntArray(5, SampleColors());
             s.objects = {};
         }},
        {"arrays as BinaryArray records by reference",
         [](PlayerDataStream& s) {
             s.objects = Cat({BinaryBoolArray(4, SampleCars()), BinaryIntArray(5, SampleColors())});
         }},
        {"arrays as BinaryArray records inline",
         [](PlayerDataStream& s) {
             s.cars = BinaryBoolArray(4, SampleCars());
             s.colors = BinaryIntArray(5, SampleColors());
             s.objects = {};
         }},
        {"arrays in reverse order",
         [](PlayerDataStream& s) {
             s.objects = Cat({IntArray(5, SampleColors()), BoolArray(4, SampleCars())});
         }},
        {"arrays before the class record",
         [](PlayerDataStream& s) {
             // Both arrays are known before the class that refers to them is read.
             s.library = Cat({s.library, s.objects});
             s.objects = {};
         }},
        {"libraries before records, before a member value and before the end",
         [](PlayerDataStream& s) {
             // Library records may stand between others, even right before a member's value. None
             // of these three is the class's library, so the expected name stays TestLib.
             s.header = Cat({s.header, Library(20, "First")});
             s.name = Cat({Library(21, "BeforeValue"), s.name});
             s.objects = Cat({Library(22, "BeforeArray"), s.objects, Library(23, "Last")});
         }},
        {"class in a library declared later than another",
         [](PlayerDataStream& s) {
             // The class names library 9, not the first one declared, so the reader has to look
             // the library up by its id.
             s.library = Cat({s.library, Library(9, "Korvex, Version=1.0.0.0")});
             s.classRecord = ClassRecord(1, "PlayerData", PlayerDataMembers(), 9);
         },
         [](PlayerData&) {}, "Korvex, Version=1.0.0.0"},
        {"library with a non-ASCII name",
         [](PlayerDataStream& s) { s.library = Library(2, "Bibliothe\xCC\x80que \xE2\x9C\x93"); },
         [](PlayerData&) {}, "Bibliothe\xCC\x80que \xE2\x9C\x93"},
        {"system class record",
         [](PlayerDataStream& s) {
             // A system class record carries no library id. The library record is dropped as well,
             // and the expected library name is empty.
             s.library = {};
             s.classRecord = SystemClassRecord(1, "PlayerData", PlayerDataMembers());
         },
         [](PlayerData&) {}, ""},
        {"five-byte length prefixes",
         [](PlayerDataStream& s) {
             // The last argument is the number of bytes for each length prefix. A short text such
             // as Ace needs one byte, so the prefixes are longer than necessary but mean the same.
             s.classRecord = ClassRecord(1, "PlayerData", PlayerDataMembers(), 2, 5);
             s.name = ObjectString(3, "Ace", 5);
         }},
        {"members in another order",
         [](PlayerDataStream& s) {
             // The members are named in the order 6, 4, 0, 3, 5, 2, 1, and the values below are in
             // that order too: the reference to the colours comes first, the name third and the
             // coins last. A reader that relied on fixed positions would mix them up.
             const auto m = PlayerDataMembers();
             s.classRecord =
                 ClassRecord(1, "PlayerData", {m[6], m[4], m[0], m[3], m[5], m[2], m[1]}, 2);
             // The values follow the class record's order.
             s.name = Cat({Reference(5), I32(-7), ObjectString(3, "Ace"), I32(1), Reference(4),
                           I32(21), I32(1200)});
             // All the values were packed into the name part, so the parts that normally follow it
             // must not add theirs again.
             s.numbers = {};
             s.cars = {};
             s.colors = {};
         }},
        {"ids neither small nor in order",
         [](PlayerDataStream& s) {
             // The root id in the header has to agree with the id of the class record, here 700.
             // Ids may be negative or as large as a 32-bit integer allows, and id 3, elsewhere the
             // name, is the colour array here.
             s.header = Header(700);
             s.library = Library(-5, "TestLib");
             s.classRecord = ClassRecord(700, "PlayerData", PlayerDataMembers(), -5);
             s.name = ObjectString(2147483647, "Ace");
             s.cars = Reference(-100);
             s.colors = Reference(3);
             s.objects = Cat({IntArray(3, SampleColors()), BoolArray(-100, SampleCars())});
         }},
    };
    for (const AlternativeCase& c : cases) {
        SCOPED_TRACE(c.label);
        PlayerDataStream stream;
        c.change(stream);
        PlayerData expected = profile_samples::SamplePlayerData();
        c.expectedChange(expected);

        const auto result = Decode<PlayerData>(stream.Build());
        ASSERT_TRUE(result) << result.error();
        // Compared as text, so that a failure shows the values of both records.
        EXPECT_EQ(ToJsonLine(result->record), ToJsonLine(expected));
        EXPECT_EQ(result->libraryName, c.expectedLibrary);
    }
}

}  // namespace
}  // namespace korvex
