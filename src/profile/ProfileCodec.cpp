/*
 * Converts the three profile records to and from the binary format of the .NET formatter, and to
 * JSON. VisitFields hands each field with its stream name to a visitor, whose overloads pick the
 * treatment by field type: ValueWriter encodes, FieldReader decodes and JsonFieldWriter prints.
 * Encoding writes the class description, then the values, then the arrays they refer to. Decoding
 * parses the whole stream first, then matches members by name and checks their types and lengths
 * before a record is handed out.
 */
#include "profile/ProfileCodec.h"

#include <array>
#include <map>
#include <optional>
#include <set>
#include <type_traits>
#include <variant>

#include "core/services/Json.h"
#include "core/services/Utf8.h"
#include "profile/nrbf/NrbfDocument.h"
#include "profile/nrbf/NrbfFailure.h"
#include "profile/nrbf/NrbfReader.h"
#include "profile/nrbf/NrbfWriter.h"

namespace korvex {

namespace {

using nrbf::BinaryType;
using nrbf::MemberDeclaration;
using nrbf::PrimitiveType;

// The class name written to the stream, which must equal the name of the root class when reading;
// FieldReader reports a different one as OtherClass.
template <class Record>
constexpr std::string_view kClassName = {};
template <>
constexpr std::string_view kClassName<PlayerData> = "PlayerData";
template <>
constexpr std::string_view kClassName<PlayerStats> = "PlayerStats";
template <>
constexpr std::string_view kClassName<AchievementsData> = "AchievementsData";

// Accepts the record type with or without const, so one field list serves both the writers, which
// pass a const record, and the reader, which fills a mutable one.
template <class Record, class Base>
concept RecordOf = std::same_as<std::remove_const_t<Record>, Base>;

// The fields of each record under their stream names, in stream order. Reading, writing and
// JSON all go through these, so the three cannot disagree.
template <RecordOf<PlayerData> Record, class Visitor>
void VisitFields(Record& r, Visitor&& visit) {
    // These names are part of the file format. If one is changed, Take no longer finds the member
    // in files saved under the old name and the whole record is refused.
    visit("playerName", r.playerName);
    visit("playerCoins", r.playerCoins);
    visit("defaultCar", r.defaultCar);
    visit("carSelectNumber", r.carSelectNumber);
    visit("carCategoryNumber", r.carCategoryNumber);
    visit("playerCars", r.playerCars);
    visit("defaultColors", r.defaultColors);
}

// The order here sets the order in which members are written. Reading goes by name, so a file with
// the same members in another order still loads.
template <RecordOf<PlayerStats> Record, class Visitor>
void VisitFields(Record& r, Visitor&& visit) {
    visit("games", r.games);
    visit("kills", r.kills);
    visit("carsUnlocked", r.carsUnlocked);
    visit("fuel", r.fuel);
    visit("speedUp", r.speedUp);
    visit("speedDown", r.speedDown);
    visit("bestSpeed", r.bestSpeed);
    visit("bestTime", r.bestTime);
    visit("bestScore", r.bestScore);
    visit("bestRank", r.bestRank);
    visit("lastScore", r.lastScore);
    visit("total1st", r.total1st);
    visit("killsInOneGame", r.killsInOneGame);
    visit("fuelsInOneGame", r.fuelsInOneGame);
    visit("speedUpInOneGame", r.speedUpInOneGame);
    visit("speedDownInOneGame", r.speedDownInOneGame);
    visit("bestTimeWithoutKills", r.bestTimeWithoutKills);
    visit("achScore", r.achScore);
    visit("totalScoreShare", r.totalScoreShare);
    visit("totalAdsWatched", r.totalAdsWatched);
    visit("totalChallengesCompleted", r.totalChallengesCompleted);
    visit("totalSurviveTime", r.totalSurviveTime);
}

template <RecordOf<AchievementsData> Record, class Visitor>
void VisitFields(Record& r, Visitor&& visit) {
    visit("achievementsCurrentLevel", r.achievementsCurrentLevel);
    visit("collectRewardCoins", r.collectRewardCoins);
    visit("isAchievementComplete", r.isAchievementComplete);
    visit("specialAchievements", r.specialAchievements);
}

// Everything but bool is declared as Int32, so an array of another element type needs its own case
// here first.
template <class Element>
constexpr PrimitiveType kElementType =
    std::is_same_v<Element, bool> ? PrimitiveType::Boolean : PrimitiveType::Int32;

// Only the type of the second argument matters, as it selects the overload. LayoutOf uses these
// declarations for writing and Take uses them for checking, so both expect the same types.
MemberDeclaration Declare(std::string_view name, const std::int32_t&) {
    return {name, BinaryType::Primitive, PrimitiveType::Int32};
}
MemberDeclaration Declare(std::string_view name, const std::optional<std::string>&) {
    return {name, BinaryType::String};
}
template <class Element, std::size_t N>
MemberDeclaration Declare(std::string_view name, const std::array<Element, N>&) {
    return {name, BinaryType::PrimitiveArray, kElementType<Element>};
}

// Visits a default record just to collect names and types; its values play no part. A field added
// to VisitFields therefore appears in the layout by itself.
template <ProfileRecord Record>
nrbf::ClassLayout LayoutOf() {
    nrbf::ClassLayout layout{kClassName<Record>, {}};
    const Record record{};
    VisitFields(record, [&](std::string_view name, const auto& field) {
        layout.members.push_back(Declare(name, field));
    });
    return layout;
}

// The three record classes, for streams whose class record leaves the member types out. All
// three are known, so that a file of another record is still told apart from damage.
std::span<const nrbf::ClassLayout> KnownLayouts() {
    // Built on the first call and kept for the rest of the run, so the returned span stays valid.
    static const nrbf::ClassLayout layouts[] = {LayoutOf<PlayerData>(), LayoutOf<PlayerStats>(),
                                                LayoutOf<AchievementsData>()};
    return layouts;
}

// ---- writing

class ValueWriter {
public:
    // firstId must lie beyond the ids already used in the stream, because each string and array
    // takes the next number and references find their object by it.
    explicit ValueWriter(nrbf::NrbfWriter& out, std::int32_t firstId)
        : out_(out), nextId_(firstId) {}

    // The name goes unused in these overloads: the class record has already listed the names, so a
    // value is known only by its position. That is why the values must be visited in the order of
    // the layout.
    void operator()(std::string_view, const std::int32_t& value) { out_.WriteInt32Value(value); }

    void operator()(std::string_view, const std::optional<std::string>& text) {
        if (text) {
            out_.WriteObjectString(nextId_++, Utf8::ReplaceInvalid(*text));
        } else {
            // A null takes no id, so the arrays that follow are numbered one lower than they would
            // be after a string.
            out_.WriteObjectNull();
        }
    }

    // Arrays go after the class record, in member order, each under the id its reference
    // took; that is where the .NET formatter puts them.
    template <class Element, std::size_t N>
    void operator()(std::string_view, const std::array<Element, N>& array) {
        const std::int32_t id = nextId_++;
        out_.WriteMemberReference(id);
        // The span points into the record being encoded, so the record must stay alive and
        // unchanged until WritePendingArrays has run.
        pending_.push_back({id, std::span<const Element>(array)});
    }

    // Call this once, after all fields have been visited and before the message end. Without it
    // the references written earlier would lead to no object; a second call would write the same
    // ids again.
    void WritePendingArrays() {
        for (const PendingArray& array : pending_) {
            std::visit([&](auto elements) { out_.WriteArraySinglePrimitive(array.id, elements); },
                       array.elements);
        }
    }

private:
    struct PendingArray {
        std::int32_t id;
        // One list for both element types keeps the arrays in member order, which two separate
        // lists would lose.
        std::variant<std::span<const bool>, std::span<const std::int32_t>> elements;
    };

    nrbf::NrbfWriter& out_;
    std::int32_t nextId_;
    std::vector<PendingArray> pending_;
};

// The calls follow the order of the stream: header, library, class description, member values,
// arrays, end. The class refers to the library by id, and the values have to come directly after
// the class record.
template <ProfileRecord Record>
std::vector<std::uint8_t> EncodeRecord(const Record& record, std::string_view libraryName) {
    constexpr std::int32_t kRootId = 1;
    constexpr std::int32_t kLibraryId = 2;

    static const nrbf::ClassLayout layout = LayoutOf<Record>();
    nrbf::NrbfWriter out;
    out.WriteHeader(kRootId);
    // Replaces invalid UTF-8, as the format stores its strings in that encoding; ValueWriter does
    // the same for the player name.
    out.WriteLibrary(kLibraryId, Utf8::ReplaceInvalid(libraryName));
    out.WriteClassWithMembersAndTypes(kRootId, kClassName<Record>, layout.members, kLibraryId);
    // Ids start at 3, after root 1 and library 2. In a profile with a name, the name takes 3,
    // playerCars 4 and defaultColors 5; without a name the two arrays take 3 and 4.
    ValueWriter values(out, kLibraryId + 1);
    // Passed as a named object, so the visitor is taken by reference and the arrays it gathers are
    // still there for the next call.
    VisitFields(record, values);
    values.WritePendingArrays();
    out.WriteMessageEnd();
    return out.Take();
}

// ---- reading

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// The primitive type means something only for the two primitive kinds; for the others it is
// ignored.
std::string DescribeType(BinaryType type, PrimitiveType primitive) {
    switch (type) {
        case BinaryType::Primitive:
            return nrbf::PrimitiveTypeName(primitive);
        case BinaryType::PrimitiveArray:
            return "array of " + nrbf::PrimitiveTypeName(primitive);
        default:
            return nrbf::BinaryTypeName(type);
    }
}

// The last line takes whatever is neither an array nor a string to be a class object. std::get
// throws on a mismatch, so a further kind of body needs its own test before it.
std::string DescribeObject(const nrbf::ObjectRecord& object) {
    if (const auto* array = std::get_if<nrbf::PrimitiveArray>(&object.body)) {
        return "an array of " + std::to_string(array->length) + " " +
               nrbf::PrimitiveTypeName(array->elementType);
    }
    if (std::holds_alternative<nrbf::StringObject>(object.body)) return "a string";
    return "an object of class " + Quoted(std::get<nrbf::ClassObject>(object.body).name);
}

// Takes only the message that FailAt makes from the offset and gives it the Damaged problem, which
// callers use to tell damage from a file of another class.
Failure DamagedAt(std::size_t at, const std::string& message) {
    return Fail(DecodeProblem::Damaged, nrbf::FailAt(at, message).message);
}

// Fills each field from the root object's member of the same name, wherever it stands. The
// first field that cannot be filled stops the reading; Finish tells how it went.
class FieldReader {
public:
    // The class name is checked before the members, so another record's file is reported as such
    // and not as one with wrong members. The reader keeps references and pointers into the
    // document, which must outlive it.
    FieldReader(const nrbf::NrbfDocument& document, std::string_view className)
        : document_(document), root_(document.Root()), className_(className) {
        rootAt_ = document.objects.at(document.rootId).offset;
        if (root_.name != className) {
            status_ = Fail(DecodeProblem::OtherClass,
                           nrbf::FailAt(rootAt_, "expected class " + std::string(className) +
                                                     ", found " + Quoted(root_.name))
                               .message);
            return;
        }
        for (const nrbf::Member& member : root_.members) {
            // emplace refuses a name that is already there. Accepting a repeat would leave it open
            // which of the two values fills the field.
            if (!members_.emplace(member.name, &member).second) {
                status_ = DamagedAt(rootAt_, "member " + Quoted(member.name) +
                                                 " appears twice in class " + className_);
                return;
            }
        }
    }

    template <class Field>
    void operator()(std::string_view name, Field& field) {
        // After a failure the remaining fields keep their defaults, so the record may be half
        // filled and must not be used unless Finish returns ok.
        if (status_) status_ = Read(name, field);
    }

    // How the fields were filled; every member of the class must have been used.
    Result<void> Finish() const {
        if (!status_) return status_;
        for (const nrbf::Member& member : root_.members) {
            // The fields have all found their members by now, so one not taken is unknown to the
            // record. Accepting it would drop its value at the next save.
            if (!taken_.count(member.name)) {
                return DamagedAt(rootAt_, "unexpected member " + Quoted(member.name) +
                                              " in class " + className_);
            }
        }
        return Ok();
    }

private:
    Result<void> Read(std::string_view name, std::int32_t& field) {
        NRBF_TRY_ASSIGN(const nrbf::Member* member, Take(name, field));
        // Take has already matched the declared type to Int32, so no further check is needed here.
        field = member->value.primitive.AsInt32();
        return Ok();
    }

    Result<void> Read(std::string_view name, std::optional<std::string>& field) {
        NRBF_TRY_ASSIGN(const nrbf::Member* member, Take(name, field));
        const nrbf::MemberValue& value = member->value;
        if (value.kind == nrbf::MemberValue::Kind::Null) {
            // Null becomes an absent name, while a string of length zero becomes an empty one; the
            // two stay distinct when the record is saved again.
            field.reset();
            return Ok();
        }
        NRBF_TRY_ASSIGN(const nrbf::ObjectRecord* object, Referenced(name, value, "a string"));
        // The declared type says only what the member should hold. The reference may still lead to
        // another kind of object, so the object itself is tested.
        const auto* text = std::get_if<nrbf::StringObject>(&object->body);
        if (text == nullptr) {
            return DamagedAt(value.offset, "member " + Quoted(name) + " refers to " +
                                               DescribeObject(*object) + ", expected a string");
        }
        field = text->value;
        return Ok();
    }

    // Checks for null, then the reference, the element type and the length, and copies only after
    // all of them pass. The length must match exactly: for the 46 entries of playerCars, a stored
    // array of 45 or 47 is refused.
    template <class Element, std::size_t N>
    Result<void> Read(std::string_view name, std::array<Element, N>& field) {
        NRBF_TRY_ASSIGN(const nrbf::Member* member, Take(name, field));
        const nrbf::MemberValue& value = member->value;
        const std::string expected = "an array of " + std::to_string(N) + " " +
                                     nrbf::PrimitiveTypeName(kElementType<Element>);
        if (value.kind == nrbf::MemberValue::Kind::Null) {
            return DamagedAt(value.offset,
                             "member " + Quoted(name) + " is null, expected " + expected);
        }
        NRBF_TRY_ASSIGN(const nrbf::ObjectRecord* object, Referenced(name, value, expected));
        const auto* array = std::get_if<nrbf::PrimitiveArray>(&object->body);
        if (array == nullptr || array->elementType != kElementType<Element>) {
            return DamagedAt(value.offset, "member " + Quoted(name) + " refers to " +
                                               DescribeObject(*object) + ", expected " + expected);
        }
        if (array->length != N) {
            return DamagedAt(object->offset, "member " + Quoted(name) + " has " +
                                                 std::to_string(array->length) +
                                                 " elements, expected " + std::to_string(N));
        }
        for (std::size_t i = 0; i < N; ++i) {
            if constexpr (std::is_same_v<Element, bool>) {
                field[i] = array->BooleanAt(i);
            } else {
                field[i] = array->Int32At(i);
            }
        }
        return Ok();
    }

    // Finds the member by name and compares its declared type with the one Declare gives for the
    // field; the field's value is not read. A match is noted in taken_, which Finish relies on to
    // spot leftovers.
    template <class Field>
    Result<const nrbf::Member*> Take(std::string_view name, const Field& field) {
        const auto it = members_.find(name);
        if (it == members_.end()) {
            return DamagedAt(rootAt_, "class " + className_ + " has no member " + Quoted(name));
        }
        const nrbf::Member& member = *it->second;
        const MemberDeclaration expected = Declare(name, field);
        // A string declaration has no primitive type to compare. For single values and arrays it
        // does count, as it tells an Int32 array from a Boolean one.
        const bool sameType =
            member.binaryType == expected.type &&
            (expected.type == BinaryType::String || member.primitiveType == expected.primitiveType);
        if (!sameType) {
            return DamagedAt(
                rootAt_, "member " + Quoted(name) + " of class " + className_ + " is declared as " +
                             DescribeType(member.binaryType, member.primitiveType) + ", expected " +
                             DescribeType(expected.type, expected.primitiveType));
        }
        taken_.emplace(member.name);
        return &member;
    }

    // Follows a member's reference to its object. Both callers deal with null first, so only an
    // inline value or a reference arrives here.
    Result<const nrbf::ObjectRecord*> Referenced(std::string_view name,
                                                 const nrbf::MemberValue& value,
                                                 const std::string& expected) const {
        if (value.kind == nrbf::MemberValue::Kind::Primitive) {
            return DamagedAt(value.offset, "member " + Quoted(name) + " holds a value of type " +
                                               nrbf::PrimitiveTypeName(value.primitive.type) +
                                               ", expected " + expected);
        }
        // The root is a class object and can be neither a string nor an array; catching it here
        // gives a clearer message than a type mismatch would.
        if (value.objectId == document_.rootId) {
            return DamagedAt(value.offset, "member " + Quoted(name) +
                                               " refers back to its own object (reference cycle)");
        }
        return document_.Find(value.objectId);
    }

    const nrbf::NrbfDocument& document_;
    const nrbf::ClassObject& root_;
    std::string className_;
    std::size_t rootAt_ = 0;
    // The transparent comparison lets Take look up a string_view without building a string for it.
    std::map<std::string, const nrbf::Member*, std::less<>> members_;
    std::set<std::string, std::less<>> taken_;
    Result<void> status_;
};

// ---- JSON

class JsonFieldWriter {
public:
    // Appends to the caller's string and keeps nothing else, so RecordToJson can pass a temporary
    // as the visitor.
    explicit JsonFieldWriter(std::string& out) : out_(out) {}

    void operator()(std::string_view name, const std::int32_t& value) {
        Key(name);
        out_ += std::to_string(value);
    }
    void operator()(std::string_view name, const std::optional<std::string>& text) {
        Key(name);
        // An absent name is printed as null and an empty one as a quoted empty string, so the
        // output shows the difference.
        if (text) {
            out_ += Json::Quote(*text);
        } else {
            out_ += "null";
        }
    }
    template <class Element, std::size_t N>
    void operator()(std::string_view name, const std::array<Element, N>& array) {
        Key(name);
        out_ += '[';
        for (std::size_t i = 0; i < N; ++i) {
            if (i > 0) out_ += ',';
            if constexpr (std::is_same_v<Element, bool>) {
                out_ += array[i] ? "true" : "false";
            } else {
                out_ += std::to_string(array[i]);
            }
        }
        out_ += ']';
    }

private:
    // The comma comes first, which works because RecordToJson has already written the class entry:
    // the first field of the statistics continues it as ,"games":0 and needs no special case.
    void Key(std::string_view name) {
        out_ += ',';
        out_ += Json::Quote(name);
        out_ += ':';
    }

    std::string& out_;
};

template <ProfileRecord Record>
std::string RecordToJson(const Record& record) {
    std::string out = "{\"class\":";
    out += Json::Quote(kClassName<Record>);
    VisitFields(record, JsonFieldWriter(out));
    out += '}';
    return out;
}

}  // namespace

// These overloads let a caller such as DataManager::SaveRecord name one function for any of the
// records, the argument's type choosing the encoder.
std::vector<std::uint8_t> Encode(const PlayerData& data, std::string_view libraryName) {
    return EncodeRecord(data, libraryName);
}
std::vector<std::uint8_t> Encode(const PlayerStats& stats, std::string_view libraryName) {
    return EncodeRecord(stats, libraryName);
}
std::vector<std::uint8_t> Encode(const AchievementsData& achievements,
                                 std::string_view libraryName) {
    return EncodeRecord(achievements, libraryName);
}

// Returns a record only when the stream parses, every field is filled and no member is left over;
// otherwise the failure goes back in its place and the partly filled record is dropped.
template <ProfileRecord Record>
Result<Decoded<Record>> Decode(std::span<const std::uint8_t> bytes) {
    const auto document = nrbf::NrbfReader::Read(bytes, KnownLayouts());
    // Whatever stops the parser counts as Damaged. OtherClass can only come from FieldReader, once
    // the stream itself has been understood.
    if (!document) return Fail(DecodeProblem::Damaged, document.error());
    FieldReader reader(*document, kClassName<Record>);
    Decoded<Record> decoded;
    VisitFields(decoded.record, reader);
    if (auto filled = reader.Finish(); !filled) return filled.failure();
    const nrbf::ClassObject& root = document->Root();
    // A system class names no library, so the name stays empty and DataManager::LoadRecord puts
    // the default name in its place.
    if (!root.systemClass) decoded.libraryName = document->libraries.at(root.libraryId);
    return decoded;
}

// The template's body is visible only here, so each record type needs its instantiation in this
// list; without it, callers elsewhere would not link.
template Result<Decoded<PlayerData>> Decode<PlayerData>(std::span<const std::uint8_t>);
template Result<Decoded<PlayerStats>> Decode<PlayerStats>(std::span<const std::uint8_t>);
template Result<Decoded<AchievementsData>> Decode<AchievementsData>(std::span<const std::uint8_t>);

std::string ToJsonLine(const PlayerData& data) {
    return RecordToJson(data);
}
std::string ToJsonLine(const PlayerStats& stats) {
    return RecordToJson(stats);
}
std::string ToJsonLine(const AchievementsData& achievements) {
    return RecordToJson(achievements);
}

}  // namespace korvex
