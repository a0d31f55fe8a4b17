// Damaged or hostile files: each is refused with a message that names the fault, never a
// crash, a hang or a large allocation.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "profile/ProfileCodec.h"
#include "profile/ProfileTestSamples.h"

namespace korvex {
namespace {

using namespace nrbf_stream;
using profile_samples::AchievementsStream;
using profile_samples::PlayerDataMembers;
using profile_samples::PlayerDataStream;
using profile_samples::SampleCars;
using profile_samples::SampleColors;

// Starts each case from a fresh, valid sample stream and lets `change` replace single pieces by
// name before the bytes are joined. A case should spoil one thing only, or another fault may be
// reported first.
Bytes PlayerDataWith(const std::function<void(PlayerDataStream&)>& change) {
    PlayerDataStream stream;
    change(stream);
    return stream.Build();
}

// The sample members with one replaced.
std::vector<MemberSpec> MembersWith(std::size_t index, MemberSpec member) {
    // Works on a copy, so cases don't affect each other. Positions are 0 playerName, 1
    // playerCoins, 2 defaultCar, 3 carSelectNumber, 4 carCategoryNumber, 5 playerCars, 6
    // defaultColors; the index is not checked.
    auto members = PlayerDataMembers();
    members[index] = std::move(member);
    return members;
}

// A string record with the sample name's id, 3, whose length prefix is given byte by byte, since
// Str() can only write lengths that are true. No text follows, so the bytes after the prefix are
// those of the next piece, the int members.
Bytes StringWithRawLength(const Bytes& length) {
    return Cat({U8(6), I32(3), length});
}

// One damaged stream and the failure it must produce. The defaults fit a PlayerData stream that is
// plainly damaged, so most rows stop after the message.
struct MalformedCase {
    const char* label;
    Bytes bytes;
    // Matched as a substring, so a row may leave out the byte offset or the start of the message.
    std::string expectedError;
    // Picks the record type to decode as: AchievementsData when true, PlayerData otherwise.
    bool asAchievements = false;
    DecodeProblem problem = DecodeProblem::Damaged;
};

// Runs every row through Decode and checks both the message and the kind of problem, so a stream
// refused for the wrong reason fails too.
TEST(MalformedStreamTest, EachFaultIsReportedByName) {
    // Offsets in the messages follow from the sample's layout: header at 0, library at 17, class
    // record at 30, name record at 160, four ints at 169, references at 185 and 190, the bool
    // array at 195, the int array at 251 and the end record at 445, 446 bytes in all. Changing the
    // length of any sample piece moves every offset after it.
    const MalformedCase cases[] = {
        // Framing and header.
        {"empty file", {}, "truncated at byte 0 while reading stream header"},
        {"not a stream", PlayerDataWith([](auto& s) { s.header = Library(1, "x"); }),
         "not a serialization stream: first record is BinaryLibrary"},
        {"major version 2", PlayerDataWith([](auto& s) { s.header = Header(1, 2, 0); }),
         "unsupported format version 2.0, expected 1.0 at byte 9"},
        {"minor version 1", PlayerDataWith([](auto& s) { s.header = Header(1, 1, 1); }),
         "unsupported format version 1.1"},
        {"root id 0", PlayerDataWith([](auto& s) { s.header = Header(0); }), "root id 0 at byte 1"},
        {"root never defined", PlayerDataWith([](auto& s) { s.header = Header(99); }),
         "root object 99 is never defined"},
        {"root is a string", PlayerDataWith([](auto& s) { s.header = Header(3); }),
         "root object 3 is not a class"},
        {"no end record", PlayerDataWith([](auto& s) { s.end = {}; }),
         "truncated at byte 445 while reading record type"},
        {"bytes after the end", PlayerDataWith([](auto& s) {
             // The end record stays at 445, so the stray byte is the one at 446.
             s.end = Cat({End(), U8(0)});
         }),
         "1 byte after the end of the stream at byte 446"},
        {"second header", PlayerDataWith([](auto& s) {
             // The added header is well formed; only its place after the first one is wrong.
             s.objects = Cat({s.objects, Header()});
         }),
         "second stream header"},
        {"unknown record type", PlayerDataWith([](auto& s) {
             // The sample's objects end at 444, which puts the unknown code at 445, where the end
             // record would be.
             s.objects = Cat({s.objects, U8(99)});
         }),
         "unsupported record type code 99 at byte 445"},
        {"record type the reader does not take", PlayerDataWith([](auto& s) {
             // Unlike 99, code 16 is a record type the format defines, so the message can give its
             // name.
             s.objects = Cat({s.objects, U8(16)});
         }),
         "unsupported record type ArraySingleObject"},
        {"member value record at top level", PlayerDataWith([](auto& s) {
             // Id 3 exists, so the reference itself would resolve; it is refused because it stands
             // where no member is waiting for a value.
             s.objects = Cat({s.objects, Reference(3)});
         }),
         "MemberReference record outside of any object"},

        // Ids and references.
        {"library id 0", PlayerDataWith([](auto& s) { s.library = Library(0, "TestLib"); }),
         "library id is 0"},
        {"class id 0", PlayerDataWith([](auto& s) {
             // The header still names root 1, yet the zero id must be reported rather than the
             // missing root.
             s.classRecord = ClassRecord(0, "PlayerData", PlayerDataMembers(), 2);
         }),
         "class object id is 0"},
        {"string id 0", PlayerDataWith([](auto& s) { s.name = ObjectString(0, "Ace"); }),
         "string object id is 0"},
        {"array id 0", PlayerDataWith([](auto& s) { s.cars = BoolArray(0, SampleCars()); }),
         "array object id is 0"},
        {"duplicate array id", PlayerDataWith([](auto& s) {
             // Id 4 already belongs to the sample's bool array, and the message points back to
             // that first definition at 195.
             s.objects = Cat({s.objects, BoolArray(4, SampleCars())});
         }),
         "duplicate id 4 for array (first defined at byte 195)"},
        {"string reusing the library's id",
         PlayerDataWith([](auto& s) { s.name = ObjectString(2, "Ace"); }), "duplicate id 2"},
        {"reference that never resolves", PlayerDataWith([](auto& s) { s.cars = Reference(9); }),
         "reference to object 9, which is never defined at byte 185"},
        {"reference to a library", PlayerDataWith([](auto& s) { s.cars = Reference(2); }),
         "reference to id 2, which is a library, not an object"},
        {"reference back to the root", PlayerDataWith([](auto& s) { s.name = Reference(1); }),
         "refers back to its own object (reference cycle)"},
        {"class in a library never defined", PlayerDataWith([](auto& s) {
             // Only library 2 is in the stream, so the class points to an id that nothing defines.
             s.classRecord = ClassRecord(1, "PlayerData", PlayerDataMembers(), 9);
         }),
         "library 9 is never defined"},
        {"second class record", PlayerDataWith([](auto& s) {
             // Has a free id, a known library and no members, so nothing but being the second
             // class can be at fault.
             s.objects = Cat({s.objects, ClassRecord(8, "PlayerStats", {}, 2)});
         }),
         "second class record"},
        {"class nested as a member value",
         PlayerDataWith([](auto& s) { s.name = ClassRecord(8, "PlayerData", {}, 2); }),
         "ClassWithMembersAndTypes record as value of member 'playerName'"},

        // Lengths.
        {"negative string length", PlayerDataWith([](auto& s) {
             // Seven bits per byte, lowest first: four 0xFF give 28 one bits and 0x0F gives the
             // top four, which makes 0xFFFFFFFF, or -1 as a signed length. The prefix starts at
             // 165, after the type byte at 160 and the four id bytes.
             s.name = StringWithRawLength({0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
         }),
         "negative length of string at byte 165"},
        {"fifth length byte with high bits", PlayerDataWith([](auto& s) {
             // The fifth byte has room for bits 28 to 31 only; 0x10 would set bit 32.
             s.name = StringWithRawLength({0x80, 0x80, 0x80, 0x80, 0x10});
         }),
         "fifth byte of the length of string has its high bits set"},
        {"length prefix longer than five bytes", PlayerDataWith([](auto& s) {
             // Here the high bit in the fifth byte is the continuation flag, so reading must stop
             // there and never reach the sixth byte.
             s.name = StringWithRawLength({0x80, 0x80, 0x80, 0x80, 0x80, 0x00});
         }),
         "fifth byte of the length of string has its high bits set"},
        {"string longer than the file", PlayerDataWith([](auto& s) {
             // Same as the negative length except for the last byte: 0x07 leaves bit 31 clear,
             // giving 0x7FFFFFFF, the largest length allowed. The text would start at 170, after
             // the five prefix bytes.
             s.name = StringWithRawLength({0xFF, 0xFF, 0xFF, 0xFF, 0x07});
         }),
         "while reading string of 2147483647 bytes starting at byte 170"},
        {"negative array length", PlayerDataWith([](auto& s) {
             // The record replaces both arrays and so starts at 195; one type byte and four id
             // bytes put the length at 200.
             s.objects = Cat({U8(15), I32(4), I32(-1), U8(kBoolean)});
         }),
         "negative array length -1 at byte 200"},
        {"array longer than the file", PlayerDataWith([](auto& s) {
             // The second array starts at 251 and its elements at 261. They hold 46 real ints, so
             // the data runs out at 446, the file's size, and the claimed count must not be used
             // to reserve memory.
             s.objects = Cat({BoolArray(4, SampleCars()), U8(15), I32(5), I32(0x7FFFFFFF),
                              U8(kInt32), IntElements(SampleColors())});
         }),
         "truncated at byte 446 while reading array of 2147483647 Int32 starting at byte 261"},
        {"negative member count", PlayerDataWith([](auto& s) {
             // Cut off right after the count, because a negative count has to be refused before
             // any member name is read.
             s.classRecord = Cat({U8(5), I32(1), Str("PlayerData"), I32(-2)});
         }),
         "negative member count -2"},
        {"member count larger than the file", PlayerDataWith([](auto& s) {
             // 1000 is within the limit of 1024, so the count itself is accepted and the fault
             // shows up while the names are read.
             s.classRecord = Cat({U8(5), I32(1), Str("PlayerData"), I32(1000)});
         }),
         "while reading members of class 'PlayerData'"},
        {"member count beyond the limit", PlayerDataWith([](auto& s) {
             // 0x40000000 is 1073741824, over the limit, so this is refused by the count alone and
             // not by running out of bytes.
             s.classRecord = Cat({U8(5), I32(1), Str("PlayerData"), I32(0x40000000)});
         }),
         "class 'PlayerData' has 1073741824 members, more than the 1024 accepted"},
        {"more records than the limit", PlayerDataWith([](auto& s) {
             // Adds 4100 library records with ids 100 to 4199, enough to pass 4096 without help
             // from the sample's own records. Starting at 100 keeps clear of the sample's ids,
             // which would otherwise be reported as duplicates.
             for (int id = 100; id < 4200; ++id)
                 s.objects = Cat({s.objects, Library(id, "")});
         }),
         "more than 4096 records in one stream"},
        {"zero null count", PlayerDataWith([](auto& s) { s.name = NullMultiple256(0); }),
         "null count 0 in ObjectNullMultiple256"},

        // Text.
        {"lone continuation byte",
         PlayerDataWith([](auto& s) { s.name = ObjectString(3, "A\x80"); }),
         "invalid UTF-8 in string at byte 167"},
        {"overlong encoding", PlayerDataWith([](auto& s) { s.name = ObjectString(3, "\xC0\xAF"); }),
         "invalid UTF-8 in string"},
        {"surrogate", PlayerDataWith([](auto& s) { s.name = ObjectString(3, "\xED\xA0\x80"); }),
         "invalid UTF-8 in string"},
        {"beyond U+10FFFF",
         PlayerDataWith([](auto& s) { s.name = ObjectString(3, "\xF4\x90\x80\x80"); }),
         "invalid UTF-8 in string"},
        {"sequence cut short",
         PlayerDataWith([](auto& s) { s.name = ObjectString(3, "ab\xE2\x82"); }),
         "invalid UTF-8 in string at byte 168"},
        {"member name not UTF-8", PlayerDataWith([](auto& s) {
             // The bad byte is in a name from the class record, which shows that member names get
             // the same UTF-8 check as string values.
             s.classRecord =
                 ClassRecord(1, "PlayerData", MembersWith(1, IntMember("coins\xFF")), 2);
         }),
         "invalid UTF-8 in member name"},

        // Class shape.
        {"another class", PlayerDataWith([](auto& s) {
             // The name is compared whole, so a namespace in front makes it another class. This is
             // the one row that expects OtherClass instead of Damaged: the stream is well formed
             // but holds something else.
             s.classRecord = ClassRecord(1, "Korvex.PlayerData", PlayerDataMembers(), 2);
         }),
         "expected class PlayerData, found 'Korvex.PlayerData' at byte 30", false,
         DecodeProblem::OtherClass},
        {"missing member", PlayerDataWith([](auto& s) {
             // Drops defaultCar from the class and its value 21 from the ints, so the values still
             // line up with the members and the missing name is the only fault.
             auto members = PlayerDataMembers();
             members.erase(members.begin() + 2);
             s.classRecord = ClassRecord(1, "PlayerData", members, 2);
             s.numbers = Cat({I32(1200), I32(1), I32(-7)});
         }),
         "class PlayerData has no member 'defaultCar'"},
        {"extra member", PlayerDataWith([](auto& s) {
             // The extra int gets a value after the last member's, which keeps the rest of the
             // stream aligned.
             auto members = PlayerDataMembers();
             members.push_back(IntMember("extra"));
             s.classRecord = ClassRecord(1, "PlayerData", members, 2);
             s.colors = Cat({s.colors, I32(0)});
         }),
         "unexpected member 'extra' in class PlayerData"},
        {"member without a type that the class does not have", PlayerDataWith([](auto& s) {
             // Record type 3 lists names without types, so the extra member can only be recognised
             // by its name. A null record stands in as its value.
             auto names = std::vector<std::string>{
                 "playerName",        "playerCoins", "defaultCar",    "carSelectNumber",
                 "carCategoryNumber", "playerCars",  "defaultColors", "extra"};
             s.classRecord = ClassWithoutTypesRecord(1, "PlayerData", names, 2);
             s.colors = Cat({s.colors, Null()});
         }),
         "unexpected member 'extra' in class PlayerData"},
        {"class without member types cut short", PlayerDataWith([](auto& s) {
             // The same overlong count as for the typed class record, here through the record type
             // that leaves types out.
             s.classRecord = Cat({U8(3), I32(1), Str("PlayerData"), I32(1000)});
         }),
         "while reading members of class 'PlayerData'"},
        {"member named twice", PlayerDataWith([](auto& s) {
             // Position 2 was defaultCar, also an int, so the values still fit and only the
             // repeated name is wrong.
             s.classRecord =
                 ClassRecord(1, "PlayerData", MembersWith(2, IntMember("playerCoins")), 2);
         }),
         "member 'playerCoins' appears twice in class PlayerData"},
        {"int member declared Int64", PlayerDataWith([](auto& s) {
             // The class record declares eight bytes for the coins, and the values below are
             // widened to match.
             s.classRecord = ClassRecord(1, "PlayerData",
                                         MembersWith(1, {"playerCoins", kPrimitive, kInt64}), 2);
             // The first two ints are the low and high halves of the Int64 1200; defaultCar 21,
             // carSelectNumber 1 and carCategoryNumber -7 follow.
             s.numbers = Cat({I32(1200), I32(0), I32(21), I32(1), I32(-7)});
         }),
         "member 'playerCoins' of class PlayerData is declared as Int64, expected Int32"},
        {"string member declared Object", PlayerDataWith([](auto& s) {
             // An Object member could hold a string, and the value here is one, but the declared
             // type must match exactly.
             s.classRecord =
                 ClassRecord(1, "PlayerData", MembersWith(0, {"playerName", kObject}), 2);
         }),
         "member 'playerName' of class PlayerData is declared as Object, expected String"},
        {"bool array declared as int array", PlayerDataWith([](auto& s) {
             // The value is a reference either way, so the declared element type is what gives the
             // mismatch away.
             s.classRecord =
                 ClassRecord(1, "PlayerData", MembersWith(5, IntArrayMember("playerCars")), 2);
         }),
         "is declared as array of Int32, expected array of Boolean"},
        {"invalid binary type", PlayerDataWith([](auto& s) {
             // ClassInfo() writes a primitive type byte only for the two primitive kinds, so none
             // follows the 9.
             s.classRecord = ClassRecord(1, "PlayerData", MembersWith(1, {"playerCoins", 9}), 2);
         }),
         "invalid binary type code 9 for member 'playerCoins'"},
        {"invalid primitive type", PlayerDataWith([](auto& s) {
             // The binary type is valid here and the primitive code after it is not: MS-NRBF
             // leaves 4 unused.
             s.classRecord =
                 ClassRecord(1, "PlayerData", MembersWith(1, {"playerCoins", kPrimitive, 4}), 2);
         }),
         "invalid primitive type code 4"},

        // Member values.
        {"string member holding an array", PlayerDataWith([](auto& s) { s.name = Reference(4); }),
         "member 'playerName' refers to an array of 46 Boolean, expected a string"},
        {"string member holding a number", PlayerDataWith([](auto& s) {
             // Record 8 is a primitive value that carries its own type, here the Int32 5, placed
             // where a string record is due.
             s.name = Cat({U8(8), U8(kInt32), I32(5)});
         }),
         "member 'playerName' holds a value of type Int32, expected a string"},
        {"array member that is null", PlayerDataWith([](auto& s) { s.cars = Null(); }),
         "member 'playerCars' is null, expected an array of 46 Boolean"},
        {"array member holding a string", PlayerDataWith([](auto& s) {
             // The string takes id 4, so the bool array has to go from the objects; with both
             // present the duplicate id would be reported instead.
             s.cars = ObjectString(4, "x");
             s.objects = IntArray(5, SampleColors());
         }),
         "member 'playerCars' refers to a string, expected an array of 46 Boolean"},
        {"array of the wrong element type", PlayerDataWith([](auto& s) { s.cars = Reference(5); }),
         "member 'playerCars' refers to an array of 46 Int32, expected an array of 46 Boolean"},
        {"null run over an int member",
         PlayerDataWith([](auto& s) { s.name = NullMultiple256(2); }),
         "run of nulls covers primitive member 'playerCoins'"},
        {"null run past the last member", PlayerDataWith([](auto& s) {
             // Moves playerName to the end, so that a run of nulls starting there has just one
             // member left to cover.
             auto m = PlayerDataMembers();
             s.classRecord =
                 ClassRecord(1, "PlayerData", {m[1], m[2], m[3], m[4], m[5], m[6], m[0]}, 2);
             // The name's value no longer comes first; the null run after the references takes its
             // place.
             s.name = {};
             // Three nulls with one member left: the first is playerName and the other two
             // overshoot, hence 2 in the message.
             s.colors = Cat({s.colors, NullMultiple(3)});
         }),
         "run of nulls goes 2 past the last member of class 'PlayerData'"},
        {"null run over an array member", PlayerDataWith([](auto& s) {
             // Puts playerName between the two arrays, so a run of two nulls covers it and then
             // defaultColors.
             auto m = PlayerDataMembers();
             s.classRecord =
                 ClassRecord(1, "PlayerData", {m[1], m[2], m[3], m[4], m[5], m[0], m[6]}, 2);
             s.name = {};
             // A null name is accepted, so the message has to name the second member of the run,
             // not the first.
             s.cars = Cat({Reference(4), NullMultiple(2)});
             s.colors = {};
         }),
         "member 'defaultColors' is null"},
        {"jagged BinaryArray", PlayerDataWith([](auto& s) {
             // The record stops after its length, because the kind, the byte after the id, is
             // enough to refuse it.
             s.objects = Cat({BoolArray(4, SampleCars()), U8(7), I32(5), U8(1), I32(1), I32(46)});
         }),
         "unsupported BinaryArray kind Jagged"},
        {"BinaryArray of rank 2", PlayerDataWith([](auto& s) {
             // The dimensions 23 and 2 still multiply to 46 elements, so the rank is the only
             // thing wrong.
             s.objects =
                 Cat({BoolArray(4, SampleCars()), U8(7), I32(5), U8(0), I32(2), I32(23), I32(2)});
         }),
         "BinaryArray of rank 2, expected 1"},
        {"BinaryArray of strings", PlayerDataWith([](auto& s) {
             // Kind, rank and length are all acceptable; the element type byte at the end is what
             // gets refused.
             s.objects = Cat(
                 {BoolArray(4, SampleCars()), U8(7), I32(5), U8(0), I32(1), I32(46), U8(kString)});
         }),
         "only primitive elements are read"},

        // Array lengths.
        {"45 cars", PlayerDataWith([](auto& s) {
             // The array is well formed and its header agrees with its 45 elements, so the fault
             // is in what the member requires. The offset is that of the array record, 195, not of
             // the reference at 185.
             auto cars = SampleCars();
             cars.pop_back();
             s.objects = Cat({BoolArray(4, cars), IntArray(5, SampleColors())});
         }),
         "member 'playerCars' has 45 elements, expected 46 at byte 195"},
        {"47 colours", PlayerDataWith([](auto& s) {
             // One too many must fail like one too few, or extra elements would be dropped without
             // a word.
             auto colors = SampleColors();
             colors.push_back(0);
             s.objects = Cat({BoolArray(4, SampleCars()), IntArray(5, colors)});
         }),
         "member 'defaultColors' has 47 elements, expected 46"},
        {"16 special achievements", AchievementsStream(16, 16, 16, 16),
         "member 'specialAchievements' has 16 elements, expected 5", true},
        {"5 completion flags", AchievementsStream(16, 16, 5, 5),
         "member 'isAchievementComplete' has 5 elements, expected 16", true},
        {"empty level array", AchievementsStream(0, 16, 16, 5),
         "member 'achievementsCurrentLevel' has 0 elements, expected 16", true},
    };
    // The checks are EXPECTs, so a failing row doesn't stop the later ones.
    for (const MalformedCase& c : cases) {
        // Adds the row's label to any failure reported inside the loop body.
        SCOPED_TRACE(c.label);
        const Failure failure = c.asAchievements ? Decode<AchievementsData>(c.bytes).failure()
                                                 : Decode<PlayerData>(c.bytes).failure();
        // Prints the actual message on a mismatch, since find() alone would only tell that the
        // text is absent.
        EXPECT_NE(failure.message.find(c.expectedError), std::string::npos)
            << "got: " << failure.message;
        EXPECT_TRUE(failure.Is(c.problem)) << "kind " << failure.kind;
    }
}

}  // namespace
}  // namespace korvex
