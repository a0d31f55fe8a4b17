/*
 * Turns a serialized byte stream into a document of objects and libraries keyed by id, in one
 * forward pass. The header is checked first, then records are dispatched on their type byte until
 * the end record. A class record reads its member names, types and values in place, and strings or
 * arrays written among those values are registered as objects of their own. References are only
 * noted on the way, because they may point forward, and are resolved at the end record. A failure
 * at any step is returned up the chain, so a half-built document never gets out.
 */
#include "profile/nrbf/NrbfReader.h"

#include "profile/nrbf/NrbfFailure.h"

namespace korvex::nrbf {

namespace {

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

}  // namespace

// Each call gets a reader of its own, because the id table, the record count and the class flag
// are never reset. The layouts are viewed, not copied, and have to live only until the call
// returns.
Result<NrbfDocument> NrbfReader::Read(std::span<const std::uint8_t> bytes,
                                      std::span<const ClassLayout> layouts) {
    return NrbfReader(bytes, layouts).Parse();
}

Result<NrbfDocument> NrbfReader::Parse() {
    NRBF_TRY(ReadHeader());
    // The loop is left only by a failure or by the end record, so a stream cut off between records
    // fails on the next type byte.
    for (;;) {
        // Taken before the type byte is read, so that messages and stored offsets point at the
        // start of the record and not into its body.
        const std::size_t at = in_.Position();
        NRBF_TRY_ASSIGN(const std::uint8_t code, in_.ReadByte("record type"));
        NRBF_TRY(CountRecord(at));
        switch (static_cast<RecordType>(code)) {
            case RecordType::BinaryLibrary:
                NRBF_TRY(ReadLibrary(at));
                break;
            case RecordType::ClassWithMembersAndTypes:
                NRBF_TRY(ReadClass(at, false, true));
                break;
            case RecordType::SystemClassWithMembersAndTypes:
                NRBF_TRY(ReadClass(at, true, true));
                break;
            case RecordType::ClassWithMembers:
                NRBF_TRY(ReadClass(at, false, false));
                break;
            case RecordType::SystemClassWithMembers:
                NRBF_TRY(ReadClass(at, true, false));
                break;
            case RecordType::BinaryObjectString:
                NRBF_TRY(ReadObjectString(at));
                break;
            case RecordType::ArraySinglePrimitive:
                NRBF_TRY(ReadArraySinglePrimitive(at));
                break;
            case RecordType::BinaryArray:
                NRBF_TRY(ReadBinaryArray(at));
                break;
            // The end record must be the last byte of the input; anything after it fails the whole
            // read, even if all the objects before it were good.
            case RecordType::MessageEnd:
                if (const std::size_t extra = in_.Remaining(); extra != 0) {
                    return FailAt(in_.Position(), std::to_string(extra) +
                                                      (extra == 1 ? " byte" : " bytes") +
                                                      " after the end of the stream");
                }
                // Only here has every definition been seen, so a reference that is still unknown
                // can no longer be a forward one.
                NRBF_TRY(CheckReferences());
                return std::move(document_);
            case RecordType::SerializedStreamHeader:
                return FailAt(at, "second stream header");
            // These records make sense only as the value of a member, where ReadMemberRecord
            // consumes them. At the top level there is no member to receive them.
            case RecordType::MemberReference:
            case RecordType::ObjectNull:
            case RecordType::ObjectNullMultiple:
            case RecordType::ObjectNullMultiple256:
            case RecordType::MemberPrimitiveTyped:
                return FailAt(at, RecordTypeName(code) + " record outside of any object");
            default:
                return FailAt(at, "unsupported record type " + RecordTypeName(code));
        }
    }
}

Result<void> NrbfReader::ReadHeader() {
    NRBF_TRY_ASSIGN(const std::uint8_t code, in_.ReadByte("stream header"));
    if (code != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
        return FailAt(0, "not a serialization stream: first record is " + RecordTypeName(code) +
                             ", expected SerializedStreamHeader");
    }
    NRBF_TRY_ASSIGN(document_.rootId, in_.ReadInt32("root id"));
    // The type byte is at 0 and the root id at 1 to 4, hence the fixed offset here and in
    // CheckReferences.
    if (document_.rootId == 0) return FailAt(1, "root id 0");
    // Read only to move past it; any value is accepted.
    NRBF_TRY(in_.ReadInt32("header id"));
    const std::size_t versionAt = in_.Position();
    NRBF_TRY_ASSIGN(const std::int32_t major, in_.ReadInt32("major version"));
    NRBF_TRY_ASSIGN(const std::int32_t minor, in_.ReadInt32("minor version"));
    if (major != 1 || minor != 0) {
        return FailAt(versionAt, "unsupported format version " + std::to_string(major) + "." +
                                     std::to_string(minor) + ", expected 1.0");
    }
    return Ok();
}

Result<void> NrbfReader::CountRecord(std::size_t at) {
    // The 4096th record passes and the next one fails. Records nested in member values count
    // towards the same total as top-level ones, and so does the end record; the stream header does
    // not.
    if (++recordCount_ > kMaxRecords) {
        return FailAt(at, "more than " + std::to_string(kMaxRecords) + " records in one stream");
    }
    return Ok();
}

// For ids that define something. Zero is refused, negative ids are allowed. References are read
// without this check, but one to id 0 still fails in CheckReferences, since nothing can be defined
// under 0.
Result<std::int32_t> NrbfReader::ReadId(std::string_view what) {
    const std::size_t at = in_.Position();
    NRBF_TRY_ASSIGN(const std::int32_t id, in_.ReadInt32(what));
    if (id == 0) return FailAt(at, std::string(what) + " is 0");
    return id;
}

Result<ObjectRecord*> NrbfReader::Register(std::int32_t id, std::size_t at,
                                           const std::string& what) {
    // emplace leaves an existing entry alone, so on a duplicate `it` still holds the offset of the
    // first definition for the message.
    const auto [it, inserted] = definedAt_.emplace(id, at);
    if (!inserted) {
        return FailAt(at, "duplicate id " + std::to_string(id) + " for " + what +
                              " (first defined at byte " + std::to_string(it->second) + ")");
    }
    ObjectRecord& record = document_.objects[id];
    record.offset = at;
    // The pointer stays valid while more objects are added, because std::map does not move its
    // elements. The caller fills in `body`, which until then is an empty ClassObject.
    return &record;
}

Result<void> NrbfReader::ReadLibrary(std::size_t at) {
    NRBF_TRY_ASSIGN(const std::int32_t id, ReadId("library id"));
    // Nothing is decided by a library's name, so a malformed one does not spoil the file.
    NRBF_TRY_ASSIGN(std::string name,
                    in_.ReadLengthPrefixedString("library name", ByteReader::BadText::Replace));
    // Claims the id in the table shared with objects but stores the name apart from them, so an id
    // is either a library or an object, never both. The name is read first because the message
    // quotes it.
    const auto [it, inserted] = definedAt_.emplace(id, at);
    if (!inserted) {
        return FailAt(at, "duplicate id " + std::to_string(id) + " for library " + Quoted(name) +
                              " (first defined at byte " + std::to_string(it->second) + ")");
    }
    document_.libraries.emplace(id, std::move(name));
    return Ok();
}

// The order of the reads is the order in the stream: id, class name, member count, all names, all
// types if given, library id if not a system class, then all values.
Result<void> NrbfReader::ReadClass(std::size_t at, bool systemClass, bool withTypes) {
    // ReadMemberRecord refuses class records as member values, so together with this check there
    // is one class per stream and no nesting to recurse into.
    if (sawClass_) return FailAt(at, "second class record; a stream here holds one object");
    sawClass_ = true;

    NRBF_TRY_ASSIGN(const std::int32_t id, ReadId("class object id"));
    ClassObject object;
    object.systemClass = systemClass;
    NRBF_TRY_ASSIGN(object.name, in_.ReadLengthPrefixedString("class name"));
    const std::size_t countAt = in_.Position();
    NRBF_TRY_ASSIGN(const std::int32_t memberCount, in_.ReadInt32("member count"));
    // Has to come before the casts below, which would turn -1 into a huge unsigned count.
    if (memberCount < 0) {
        return FailAt(countAt, "negative member count " + std::to_string(memberCount));
    }
    if (memberCount > kMaxMembers) {
        return FailAt(countAt, "class " + Quoted(object.name) + " has " +
                                   std::to_string(memberCount) + " members, more than the " +
                                   std::to_string(kMaxMembers) + " accepted");
    }
    // Each member takes at least a name length (and a type byte, when types are given).
    NRBF_TRY(in_.Require((withTypes ? 2u : 1u) * static_cast<std::uint64_t>(memberCount),
                         "members of class " + Quoted(object.name)));
    object.members.resize(static_cast<std::size_t>(memberCount));
    for (Member& member : object.members) {
        NRBF_TRY_ASSIGN(member.name, in_.ReadLengthPrefixedString("member name"));
    }
    if (withTypes) {
        NRBF_TRY(ReadMemberTypes(object.members));
    } else {
        // The types must be settled before any value is read, since a primitive value carries no
        // type of its own in the stream.
        TakeLayoutTypes(object.name, object.members);
    }
    if (!systemClass) {
        const std::size_t libraryAt = in_.Position();
        NRBF_TRY_ASSIGN(object.libraryId,
                        in_.ReadInt32("library id of class " + Quoted(object.name)));
        // The library may be defined later in the stream, even between this class's member values,
        // so the id is only noted here with its own offset.
        libraryReferences_.push_back({object.libraryId, libraryAt});
    }

    // The class takes its id before its values are read, so an inline string or array that reuses
    // the id is the one reported as the duplicate.
    NRBF_TRY_ASSIGN(ObjectRecord * record, Register(id, at, "class " + Quoted(object.name)));
    record->body = std::move(object);
    // Values are filled in directly in the stored object. Reading them can register further
    // objects, which leaves this reference valid because the map's elements stay in place.
    auto& stored = std::get<ClassObject>(record->body);
    return ReadMemberValues(stored.name, stored.members);
}

// Two passes, because the stream holds the type bytes of all members first and their extra
// information after that. For a Primitive member A and a Class member B the order is: type of A,
// type of B, primitive code of A, class name of B, library id of B.
Result<void> NrbfReader::ReadMemberTypes(std::vector<Member>& members) {
    for (Member& member : members) {
        const std::size_t at = in_.Position();
        NRBF_TRY_ASSIGN(const std::uint8_t code,
                        in_.ReadByte("type of member " + Quoted(member.name)));
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
            return FailAt(at, "invalid binary type code " + std::to_string(code) + " for member " +
                                  Quoted(member.name));
        }
        member.binaryType = static_cast<BinaryType>(code);
    }
    for (Member& member : members) {
        const std::string what = "type information of member " + Quoted(member.name);
        switch (member.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                NRBF_TRY_ASSIGN(const std::uint8_t code, ReadPrimitiveTypeCode(what));
                member.primitiveType = static_cast<PrimitiveType>(code);
                break;
            }
            case BinaryType::SystemClass:
                // The class name is read only to move past it; it is checked as text and then
                // dropped.
                NRBF_TRY(in_.ReadLengthPrefixedString(what));
                break;
            case BinaryType::Class: {
                NRBF_TRY(in_.ReadLengthPrefixedString(what));
                const std::size_t libraryAt = in_.Position();
                NRBF_TRY_ASSIGN(const std::int32_t libraryId, in_.ReadInt32(what));
                // The id is not kept in the member, but it still has to name a defined library or
                // the whole stream fails.
                libraryReferences_.push_back({libraryId, libraryAt});
                break;
            }
            default:
                break;
        }
    }
    return Ok();
}

void NrbfReader::TakeLayoutTypes(const std::string& className, std::vector<Member>& members) const {
    const ClassLayout* layout = nullptr;
    for (const ClassLayout& known : layouts_) {
        // The search does not stop at a match, so if two layouts share a class name the last one
        // applies. The same goes for members below.
        if (known.className == className) layout = &known;
    }
    for (Member& member : members) {
        // The fallback for an unknown class or member. Its value must then be a full record
        // starting with a type byte, as raw primitive bytes would be taken for a record.
        member.binaryType = BinaryType::Object;
        if (layout == nullptr) continue;
        for (const MemberDeclaration& declared : layout->members) {
            if (declared.name == member.name) {
                member.binaryType = declared.type;
                member.primitiveType = declared.primitiveType;
            }
        }
    }
}

Result<void> NrbfReader::ReadMemberValues(const std::string& className,
                                          std::vector<Member>& members) {
    // Members still to be set to null by a null record already read. With a count of 3 on the
    // first member this becomes 2, the next two members consume no bytes, and the fourth is read
    // from the stream again.
    std::int32_t nullRun = 0;
    for (Member& member : members) {
        const std::string what = "value of member " + Quoted(member.name);
        if (nullRun > 0) {
            // A primitive is stored as raw bytes and cannot be null, so a run that reaches one
            // does not fit the class.
            if (member.binaryType == BinaryType::Primitive) {
                return FailAt(in_.Position(),
                              "run of nulls covers primitive member " + Quoted(member.name));
            }
            // Nothing is stored for this member, so its offset is simply the position just after
            // the null record.
            member.value = MemberValue{MemberValue::Kind::Null, {}, 0, in_.Position()};
            --nullRun;
            continue;
        }
        // Raw bytes follow with no record type in front; the declared type alone tells how many to
        // take. Such values do not count as records.
        if (member.binaryType == BinaryType::Primitive) {
            const std::size_t at = in_.Position();
            member.value.kind = MemberValue::Kind::Primitive;
            NRBF_TRY_ASSIGN(member.value.primitive,
                            ReadPrimitive(static_cast<std::uint8_t>(member.primitiveType), what));
            member.value.offset = at;
        } else {
            std::int32_t nullCount = 0;
            NRBF_TRY_ASSIGN(member.value, ReadMemberRecord(member, nullCount));
            // The count includes the member just read.
            if (nullCount > 0) nullRun = nullCount - 1;
        }
    }
    // Two members and a count of 3 on the first leave 1 here, which is reported as going 1 past
    // the last member.
    if (nullRun > 0) {
        return FailAt(in_.Position(), "run of nulls goes " + std::to_string(nullRun) +
                                          " past the last member of class " + Quoted(className));
    }
    return Ok();
}

// `member` serves only to name the value in messages. The record found decides what the value is,
// and it is not compared with the declared type.
Result<MemberValue> NrbfReader::ReadMemberRecord(const Member& member, std::int32_t& nullCount) {
    const std::string what = "value of member " + Quoted(member.name);
    // Goes round again only after a library record, which may stand in front of the value. Each
    // round starts a fresh value, so the offset is that of the record finally used.
    for (;;) {
        MemberValue value;
        value.offset = in_.Position();
        const std::size_t at = value.offset;
        NRBF_TRY_ASSIGN(const std::uint8_t code, in_.ReadByte(what));
        NRBF_TRY(CountRecord(at));
        switch (static_cast<RecordType>(code)) {
            case RecordType::BinaryLibrary:
                NRBF_TRY(ReadLibrary(at));
                continue;
            case RecordType::ObjectNull:
                // The value is already Null by default; only the count has to be set.
                nullCount = 1;
                return value;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                // The two forms differ only in the width of the count: one byte here, an Int32
                // otherwise.
                if (code == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)) {
                    NRBF_TRY_ASSIGN(nullCount, in_.ReadByte("null count"));
                } else {
                    NRBF_TRY_ASSIGN(nullCount, in_.ReadInt32("null count"));
                }
                // Zero would look to the caller like a value that is not null. A negative count
                // can come only from the Int32 form.
                if (nullCount <= 0) {
                    return FailAt(at, "null count " + std::to_string(nullCount) + " in " +
                                          RecordTypeName(code));
                }
                return value;
            }
            case RecordType::MemberReference: {
                value.kind = MemberValue::Kind::Object;
                NRBF_TRY_ASSIGN(value.objectId, in_.ReadInt32("referenced id"));
                // The target may not have been read yet, so the id is kept with its offset for
                // CheckReferences.
                objectReferences_.push_back({value.objectId, at});
                return value;
            }
            case RecordType::MemberPrimitiveTyped: {
                value.kind = MemberValue::Kind::Primitive;
                // The type comes from the stream here and not from the member's declaration.
                NRBF_TRY_ASSIGN(const std::uint8_t typeCode,
                                ReadPrimitiveTypeCode("primitive type"));
                NRBF_TRY_ASSIGN(value.primitive, ReadPrimitive(typeCode, what));
                return value;
            }
            case RecordType::BinaryObjectString: {
                value.kind = MemberValue::Kind::Object;
                // The inline object has just been registered under this id, so unlike a reference
                // it needs no check at the end. The two array cases work the same way.
                NRBF_TRY_ASSIGN(value.objectId, ReadObjectString(at));
                return value;
            }
            case RecordType::ArraySinglePrimitive: {
                value.kind = MemberValue::Kind::Object;
                NRBF_TRY_ASSIGN(value.objectId, ReadArraySinglePrimitive(at));
                return value;
            }
            case RecordType::BinaryArray: {
                value.kind = MemberValue::Kind::Object;
                NRBF_TRY_ASSIGN(value.objectId, ReadBinaryArray(at));
                return value;
            }
            default:
                return FailAt(at, RecordTypeName(code) + " record as " + what);
        }
    }
}

Result<std::int32_t> NrbfReader::ReadObjectString(std::size_t at) {
    NRBF_TRY_ASSIGN(const std::int32_t id, ReadId("string object id"));
    // Unlike a library name, this text is data, so malformed UTF-8 fails the read.
    NRBF_TRY_ASSIGN(std::string text, in_.ReadLengthPrefixedString("string"));
    NRBF_TRY_ASSIGN(ObjectRecord * record, Register(id, at, "string"));
    record->body = StringObject{std::move(text)};
    return id;
}

Result<std::int32_t> NrbfReader::ReadArraySinglePrimitive(std::size_t at) {
    NRBF_TRY_ASSIGN(const std::int32_t id, ReadId("array object id"));
    const std::size_t lengthAt = in_.Position();
    NRBF_TRY_ASSIGN(const std::int32_t length, in_.ReadInt32("array length"));
    // ReadArrayElements casts the length to an unsigned type and relies on its callers to have
    // refused negative ones.
    if (length < 0) return FailAt(lengthAt, "negative array length " + std::to_string(length));
    NRBF_TRY_ASSIGN(const std::uint8_t typeCode, ReadPrimitiveTypeCode("array element type"));
    NRBF_TRY_ASSIGN(PrimitiveArray array, ReadArrayElements(typeCode, length));
    NRBF_TRY_ASSIGN(ObjectRecord * record, Register(id, at, "array"));
    record->body = std::move(array);
    return id;
}

Result<std::int32_t> NrbfReader::ReadBinaryArray(std::size_t at) {
    NRBF_TRY_ASSIGN(const std::int32_t id, ReadId("array object id"));
    const std::size_t kindAt = in_.Position();
    NRBF_TRY_ASSIGN(const std::uint8_t kind, in_.ReadByte("array kind"));
    if (kind != static_cast<std::uint8_t>(BinaryArrayType::Single)) {
        return FailAt(kindAt, "unsupported BinaryArray kind " + BinaryArrayTypeName(kind) +
                                  "; only single-dimension arrays are read");
    }
    const std::size_t rankAt = in_.Position();
    NRBF_TRY_ASSIGN(const std::int32_t rank, in_.ReadInt32("array rank"));
    // With a rank of 1 exactly one length follows. A higher rank has one per dimension, and the
    // rest would be misread as the element type.
    if (rank != 1) {
        return FailAt(rankAt, "BinaryArray of rank " + std::to_string(rank) + ", expected 1");
    }
    const std::size_t lengthAt = in_.Position();
    NRBF_TRY_ASSIGN(const std::int32_t length, in_.ReadInt32("array length"));
    if (length < 0) return FailAt(lengthAt, "negative array length " + std::to_string(length));
    const std::size_t typeAt = in_.Position();
    NRBF_TRY_ASSIGN(const std::uint8_t elementType, in_.ReadByte("array element binary type"));
    if (elementType != static_cast<std::uint8_t>(BinaryType::Primitive)) {
        return FailAt(typeAt, "unsupported BinaryArray of " + BinaryTypeName(elementType) +
                                  " elements; only primitive elements are read");
    }
    NRBF_TRY_ASSIGN(const std::uint8_t typeCode, ReadPrimitiveTypeCode("array element type"));
    // From here on the result is the same as that of ReadArraySinglePrimitive, so users of the
    // document cannot tell the two record forms apart.
    NRBF_TRY_ASSIGN(PrimitiveArray array, ReadArrayElements(typeCode, length));
    NRBF_TRY_ASSIGN(ObjectRecord * record, Register(id, at, "array"));
    record->body = std::move(array);
    return id;
}

Result<PrimitiveArray> NrbfReader::ReadArrayElements(std::uint8_t typeCode, std::int32_t length) {
    const std::size_t at = in_.Position();
    const std::size_t size = FixedPrimitiveSize(typeCode);
    // Size 0 marks types without a fixed width, such as Char and Decimal, for which the byte count
    // cannot be worked out from the length.
    if (size == 0) {
        return FailAt(at, "unsupported array of " + PrimitiveTypeName(typeCode));
    }
    const auto count = static_cast<std::size_t>(length);
    // 46 Int32 elements ask for 184 bytes. The read fails if they are not there, before any memory
    // is taken for the elements.
    NRBF_TRY_ASSIGN(const auto bytes,
                    in_.ReadBytes(count * size, "array of " + std::to_string(length) + " " +
                                                    PrimitiveTypeName(typeCode)));
    // Boolean elements keep their byte: any byte but 0 reads as true, as in the formatter.
    PrimitiveArray array;
    array.elementType = static_cast<PrimitiveType>(typeCode);
    array.length = count;
    // `bytes` is a view into the input, so the document takes its own copy and can outlive it. An
    // array of length 0 ends up with no elements.
    array.elements.assign(bytes.begin(), bytes.end());
    return array;
}

Result<std::uint8_t> NrbfReader::ReadPrimitiveTypeCode(std::string_view what) {
    const std::size_t at = in_.Position();
    NRBF_TRY_ASSIGN(const std::uint8_t code, in_.ReadByte(what));
    const auto type = static_cast<PrimitiveType>(code);
    // Char and Decimal are valid codes even though their values are not read. A member declared as
    // an array of Char is therefore fine as long as it is null, and fails as unsupported only when
    // elements follow.
    if (FixedPrimitiveSize(code) == 0 && type != PrimitiveType::Char &&
        type != PrimitiveType::Decimal) {
        return FailAt(
            at, "invalid primitive type code " + std::to_string(code) + " in " + std::string(what));
    }
    return code;
}

Result<PrimitiveValue> NrbfReader::ReadPrimitive(std::uint8_t typeCode, std::string_view what) {
    const std::size_t at = in_.Position();
    const std::size_t size = FixedPrimitiveSize(typeCode);
    if (size == 0) {
        return FailAt(at, "unsupported primitive type " + PrimitiveTypeName(typeCode) + " in " +
                              std::string(what));
    }
    NRBF_TRY_ASSIGN(const auto bytes, in_.ReadBytes(size, std::string(what) + " (" +
                                                              PrimitiveTypeName(typeCode) + ")"));
    PrimitiveValue value;
    value.type = static_cast<PrimitiveType>(typeCode);
    for (std::size_t i = 0; i < size; ++i) {
        // The first byte is the lowest, and the bits above the type's width stay 0. An Int32 of -1
        // gives 0xFFFFFFFF, which AsInt32 turns back into -1.
        value.bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    return value;
}

Result<void> NrbfReader::CheckReferences() const {
    for (const Reference& reference : objectReferences_) {
        if (document_.objects.count(reference.id)) continue;
        // The failure is certain by now; this lookup only picks the clearer message.
        if (document_.libraries.count(reference.id)) {
            return FailAt(reference.at, "reference to id " + std::to_string(reference.id) +
                                            ", which is a library, not an object");
        }
        return FailAt(reference.at, "reference to object " + std::to_string(reference.id) +
                                        ", which is never defined");
    }
    for (const Reference& reference : libraryReferences_) {
        // An id that belongs to an object fails here too, since only the library table is
        // searched.
        if (!document_.libraries.count(reference.id)) {
            return FailAt(reference.at,
                          "library " + std::to_string(reference.id) + " is never defined");
        }
    }
    // NrbfDocument::Root looks the root up and takes it as a class without a check of its own, so
    // both facts have to be settled before the document is returned.
    const ObjectRecord* root = document_.Find(document_.rootId);
    if (root == nullptr) {
        return FailAt(1, "root object " + std::to_string(document_.rootId) + " is never defined");
    }
    if (!std::holds_alternative<ClassObject>(root->body)) {
        return FailAt(root->offset,
                      "root object " + std::to_string(document_.rootId) + " is not a class");
    }
    return Ok();
}

}  // namespace korvex::nrbf
