#include "profile/nrbf/NrbfReader.h"

#include "profile/nrbf/NrbfError.h"

namespace korvex::nrbf {

namespace {

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

}  // namespace

NrbfDocument NrbfReader::Read(std::span<const std::uint8_t> bytes) {
    return NrbfReader(bytes).Parse();
}

NrbfDocument NrbfReader::Parse() {
    ReadHeader();
    for (;;) {
        const std::size_t at = in_.Position();
        const std::uint8_t code = in_.ReadByte("record type");
        CountRecord(at);
        switch (static_cast<RecordType>(code)) {
            case RecordType::BinaryLibrary:
                ReadLibrary(at);
                break;
            case RecordType::ClassWithMembersAndTypes:
                ReadClass(at, false);
                break;
            case RecordType::SystemClassWithMembersAndTypes:
                ReadClass(at, true);
                break;
            case RecordType::BinaryObjectString:
                ReadObjectString(at);
                break;
            case RecordType::ArraySinglePrimitive:
                ReadArraySinglePrimitive(at);
                break;
            case RecordType::BinaryArray:
                ReadBinaryArray(at);
                break;
            case RecordType::MessageEnd:
                if (const std::size_t extra = in_.Remaining(); extra != 0) {
                    FailAt(in_.Position(), std::to_string(extra) +
                                               (extra == 1 ? " byte" : " bytes") +
                                               " after the end of the stream");
                }
                CheckReferences();
                return std::move(document_);
            case RecordType::SerializedStreamHeader:
                FailAt(at, "second stream header");
            case RecordType::MemberReference:
            case RecordType::ObjectNull:
            case RecordType::ObjectNullMultiple:
            case RecordType::ObjectNullMultiple256:
            case RecordType::MemberPrimitiveTyped:
                FailAt(at, RecordTypeName(code) + " record outside of any object");
            default:
                FailAt(at, "unsupported record type " + RecordTypeName(code));
        }
    }
}

void NrbfReader::ReadHeader() {
    const std::uint8_t code = in_.ReadByte("stream header");
    if (code != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
        FailAt(0, "not a serialization stream: first record is " + RecordTypeName(code) +
                      ", expected SerializedStreamHeader");
    }
    document_.rootId = in_.ReadInt32("root id");
    if (document_.rootId == 0) FailAt(1, "root id 0");
    in_.ReadInt32("header id");
    const std::size_t versionAt = in_.Position();
    const std::int32_t major = in_.ReadInt32("major version");
    const std::int32_t minor = in_.ReadInt32("minor version");
    if (major != 1 || minor != 0) {
        FailAt(versionAt, "unsupported format version " + std::to_string(major) + "." +
                              std::to_string(minor) + ", expected 1.0");
    }
}

void NrbfReader::CountRecord(std::size_t at) {
    if (++recordCount_ > kMaxRecords) {
        FailAt(at, "more than " + std::to_string(kMaxRecords) + " records in one stream");
    }
}

std::int32_t NrbfReader::ReadId(std::string_view what) {
    const std::size_t at = in_.Position();
    const std::int32_t id = in_.ReadInt32(what);
    if (id == 0) FailAt(at, std::string(what) + " is 0");
    return id;
}

ObjectRecord& NrbfReader::Register(std::int32_t id, std::size_t at, const std::string& what) {
    const auto [it, inserted] = definedAt_.emplace(id, at);
    if (!inserted) {
        FailAt(at, "duplicate id " + std::to_string(id) + " for " + what +
                       " (first defined at byte " + std::to_string(it->second) + ")");
    }
    ObjectRecord& record = document_.objects[id];
    record.offset = at;
    return record;
}

void NrbfReader::ReadLibrary(std::size_t at) {
    const std::int32_t id = ReadId("library id");
    std::string name = in_.ReadLengthPrefixedString("library name");
    const auto [it, inserted] = definedAt_.emplace(id, at);
    if (!inserted) {
        FailAt(at, "duplicate id " + std::to_string(id) + " for library " + Quoted(name) +
                       " (first defined at byte " + std::to_string(it->second) + ")");
    }
    document_.libraries.emplace(id, std::move(name));
}

void NrbfReader::ReadClass(std::size_t at, bool systemClass) {
    if (sawClass_) FailAt(at, "second class record; a stream here holds one object");
    sawClass_ = true;

    const std::int32_t id = ReadId("class object id");
    ClassObject object;
    object.systemClass = systemClass;
    object.name = in_.ReadLengthPrefixedString("class name");
    const std::size_t countAt = in_.Position();
    const std::int32_t memberCount = in_.ReadInt32("member count");
    if (memberCount < 0) {
        FailAt(countAt, "negative member count " + std::to_string(memberCount));
    }
    if (memberCount > kMaxMembers) {
        FailAt(countAt, "class " + Quoted(object.name) + " has " + std::to_string(memberCount) +
                            " members, more than the " + std::to_string(kMaxMembers) + " accepted");
    }
    // Each member takes at least a name length and a type byte.
    in_.Require(2 * static_cast<std::uint64_t>(memberCount),
                "members of class " + Quoted(object.name));
    object.members.resize(static_cast<std::size_t>(memberCount));
    for (Member& member : object.members) {
        member.name = in_.ReadLengthPrefixedString("member name");
    }
    ReadMemberTypes(object.members);
    if (!systemClass) {
        const std::size_t libraryAt = in_.Position();
        object.libraryId = in_.ReadInt32("library id of class " + Quoted(object.name));
        libraryReferences_.push_back({object.libraryId, libraryAt});
    }

    ObjectRecord& record = Register(id, at, "class " + Quoted(object.name));
    record.body = std::move(object);
    auto& stored = std::get<ClassObject>(record.body);
    ReadMemberValues(stored.name, stored.members);
}

void NrbfReader::ReadMemberTypes(std::vector<Member>& members) {
    for (Member& member : members) {
        const std::size_t at = in_.Position();
        const std::uint8_t code = in_.ReadByte("type of member " + Quoted(member.name));
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
            FailAt(at, "invalid binary type code " + std::to_string(code) + " for member " +
                           Quoted(member.name));
        }
        member.binaryType = static_cast<BinaryType>(code);
    }
    for (Member& member : members) {
        const std::string what = "type information of member " + Quoted(member.name);
        switch (member.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                member.primitiveType = static_cast<PrimitiveType>(ReadPrimitiveTypeCode(what));
                break;
            case BinaryType::SystemClass:
                in_.ReadLengthPrefixedString(what);
                break;
            case BinaryType::Class: {
                in_.ReadLengthPrefixedString(what);
                const std::size_t libraryAt = in_.Position();
                libraryReferences_.push_back({in_.ReadInt32(what), libraryAt});
                break;
            }
            default:
                break;
        }
    }
}

void NrbfReader::ReadMemberValues(const std::string& className, std::vector<Member>& members) {
    std::int32_t nullRun = 0;
    for (Member& member : members) {
        const std::string what = "value of member " + Quoted(member.name);
        if (nullRun > 0) {
            if (member.binaryType == BinaryType::Primitive) {
                FailAt(in_.Position(),
                       "run of nulls covers primitive member " + Quoted(member.name));
            }
            member.value = MemberValue{MemberValue::Kind::Null, {}, 0, in_.Position()};
            --nullRun;
            continue;
        }
        if (member.binaryType == BinaryType::Primitive) {
            const std::size_t at = in_.Position();
            member.value.kind = MemberValue::Kind::Primitive;
            member.value.primitive =
                ReadPrimitive(static_cast<std::uint8_t>(member.primitiveType), what);
            member.value.offset = at;
        } else {
            std::int32_t nullCount = 0;
            member.value = ReadMemberRecord(member, nullCount);
            if (nullCount > 0) nullRun = nullCount - 1;
        }
    }
    if (nullRun > 0) {
        FailAt(in_.Position(), "run of nulls goes " + std::to_string(nullRun) +
                                   " past the last member of class " + Quoted(className));
    }
}

MemberValue NrbfReader::ReadMemberRecord(const Member& member, std::int32_t& nullCount) {
    const std::string what = "value of member " + Quoted(member.name);
    for (;;) {
        MemberValue value;
        value.offset = in_.Position();
        const std::size_t at = value.offset;
        const std::uint8_t code = in_.ReadByte(what);
        CountRecord(at);
        switch (static_cast<RecordType>(code)) {
            case RecordType::BinaryLibrary:
                ReadLibrary(at);
                continue;
            case RecordType::ObjectNull:
                nullCount = 1;
                return value;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                nullCount = code == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)
                                ? in_.ReadByte("null count")
                                : in_.ReadInt32("null count");
                if (nullCount <= 0) {
                    FailAt(at, "null count " + std::to_string(nullCount) + " in " +
                                   RecordTypeName(code));
                }
                return value;
            }
            case RecordType::MemberReference:
                value.kind = MemberValue::Kind::Object;
                value.objectId = in_.ReadInt32("referenced id");
                objectReferences_.push_back({value.objectId, at});
                return value;
            case RecordType::MemberPrimitiveTyped:
                value.kind = MemberValue::Kind::Primitive;
                value.primitive = ReadPrimitive(ReadPrimitiveTypeCode("primitive type"), what);
                return value;
            case RecordType::BinaryObjectString:
                value.kind = MemberValue::Kind::Object;
                value.objectId = ReadObjectString(at);
                return value;
            case RecordType::ArraySinglePrimitive:
                value.kind = MemberValue::Kind::Object;
                value.objectId = ReadArraySinglePrimitive(at);
                return value;
            case RecordType::BinaryArray:
                value.kind = MemberValue::Kind::Object;
                value.objectId = ReadBinaryArray(at);
                return value;
            default:
                FailAt(at, RecordTypeName(code) + " record as " + what);
        }
    }
}

std::int32_t NrbfReader::ReadObjectString(std::size_t at) {
    const std::int32_t id = ReadId("string object id");
    std::string text = in_.ReadLengthPrefixedString("string");
    Register(id, at, "string").body = StringObject{std::move(text)};
    return id;
}

std::int32_t NrbfReader::ReadArraySinglePrimitive(std::size_t at) {
    const std::int32_t id = ReadId("array object id");
    const std::size_t lengthAt = in_.Position();
    const std::int32_t length = in_.ReadInt32("array length");
    if (length < 0) FailAt(lengthAt, "negative array length " + std::to_string(length));
    const std::uint8_t typeCode = ReadPrimitiveTypeCode("array element type");
    PrimitiveArray array = ReadArrayElements(typeCode, length);
    Register(id, at, "array").body = std::move(array);
    return id;
}

std::int32_t NrbfReader::ReadBinaryArray(std::size_t at) {
    const std::int32_t id = ReadId("array object id");
    const std::size_t kindAt = in_.Position();
    const std::uint8_t kind = in_.ReadByte("array kind");
    if (kind != static_cast<std::uint8_t>(BinaryArrayType::Single)) {
        FailAt(kindAt, "unsupported BinaryArray kind " + BinaryArrayTypeName(kind) +
                           "; only single-dimension arrays are read");
    }
    const std::size_t rankAt = in_.Position();
    const std::int32_t rank = in_.ReadInt32("array rank");
    if (rank != 1) {
        FailAt(rankAt, "BinaryArray of rank " + std::to_string(rank) + ", expected 1");
    }
    const std::size_t lengthAt = in_.Position();
    const std::int32_t length = in_.ReadInt32("array length");
    if (length < 0) FailAt(lengthAt, "negative array length " + std::to_string(length));
    const std::size_t typeAt = in_.Position();
    const std::uint8_t elementType = in_.ReadByte("array element binary type");
    if (elementType != static_cast<std::uint8_t>(BinaryType::Primitive)) {
        FailAt(typeAt, "unsupported BinaryArray of " + BinaryTypeName(elementType) +
                           " elements; only primitive elements are read");
    }
    const std::uint8_t typeCode = ReadPrimitiveTypeCode("array element type");
    PrimitiveArray array = ReadArrayElements(typeCode, length);
    Register(id, at, "array").body = std::move(array);
    return id;
}

PrimitiveArray NrbfReader::ReadArrayElements(std::uint8_t typeCode, std::int32_t length) {
    const std::size_t at = in_.Position();
    const std::size_t size = FixedPrimitiveSize(typeCode);
    if (size == 0) {
        FailAt(at, "unsupported array of " + PrimitiveTypeName(typeCode));
    }
    const auto count = static_cast<std::size_t>(length);
    const auto bytes = in_.ReadBytes(
        count * size, "array of " + std::to_string(length) + " " + PrimitiveTypeName(typeCode));
    PrimitiveArray array;
    array.elementType = static_cast<PrimitiveType>(typeCode);
    array.length = count;
    array.elements.assign(bytes.begin(), bytes.end());
    if (array.elementType == PrimitiveType::Boolean) {
        for (std::size_t i = 0; i < count; ++i) {
            if (bytes[i] > 1) {
                FailAt(at + i, "Boolean element " + std::to_string(i) + " is " +
                                   std::to_string(bytes[i]) + ", not 0 or 1");
            }
        }
    }
    return array;
}

std::uint8_t NrbfReader::ReadPrimitiveTypeCode(std::string_view what) {
    const std::size_t at = in_.Position();
    const std::uint8_t code = in_.ReadByte(what);
    const auto type = static_cast<PrimitiveType>(code);
    if (FixedPrimitiveSize(code) == 0 && type != PrimitiveType::Char &&
        type != PrimitiveType::Decimal) {
        FailAt(at,
               "invalid primitive type code " + std::to_string(code) + " in " + std::string(what));
    }
    return code;
}

PrimitiveValue NrbfReader::ReadPrimitive(std::uint8_t typeCode, std::string_view what) {
    const std::size_t at = in_.Position();
    const std::size_t size = FixedPrimitiveSize(typeCode);
    if (size == 0) {
        FailAt(at, "unsupported primitive type " + PrimitiveTypeName(typeCode) + " in " +
                       std::string(what));
    }
    const auto bytes =
        in_.ReadBytes(size, std::string(what) + " (" + PrimitiveTypeName(typeCode) + ")");
    PrimitiveValue value;
    value.type = static_cast<PrimitiveType>(typeCode);
    for (std::size_t i = 0; i < size; ++i) {
        value.bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    if (value.type == PrimitiveType::Boolean && value.bits > 1) {
        FailAt(at, "Boolean " + std::string(what) + " is " + std::to_string(value.bits) +
                       ", not 0 or 1");
    }
    return value;
}

void NrbfReader::CheckReferences() const {
    for (const Reference& reference : objectReferences_) {
        if (document_.objects.count(reference.id)) continue;
        if (document_.libraries.count(reference.id)) {
            FailAt(reference.at, "reference to id " + std::to_string(reference.id) +
                                     ", which is a library, not an object");
        }
        FailAt(reference.at,
               "reference to object " + std::to_string(reference.id) + ", which is never defined");
    }
    for (const Reference& reference : libraryReferences_) {
        if (!document_.libraries.count(reference.id)) {
            FailAt(reference.at, "library " + std::to_string(reference.id) + " is never defined");
        }
    }
    const ObjectRecord* root = document_.Find(document_.rootId);
    if (root == nullptr) {
        FailAt(1, "root object " + std::to_string(document_.rootId) + " is never defined");
    }
    if (!std::holds_alternative<ClassObject>(root->body)) {
        FailAt(root->offset, "root object " + std::to_string(document_.rootId) + " is not a class");
    }
}

}  // namespace korvex::nrbf
