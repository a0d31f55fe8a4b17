/*
 * Builds an NRBF stream by appending records to out_, mostly as a record type byte followed by the
 * fields in the order the format lays down. Nothing here tracks what has been written, so a caller
 * starts with WriteHeader, writes a library before the classes that name it, gives member values
 * in declaration order, and closes with WriteMessageEnd before Take.
 */
#include "profile/nrbf/NrbfWriter.h"

#include <limits>
#include <stdexcept>

namespace korvex::nrbf {

void NrbfWriter::WriteHeader(std::int32_t rootId) {
    WriteRecordType(RecordType::SerializedStreamHeader);
    out_.WriteInt32(rootId);
    out_.WriteInt32(-1);  // header id: the stream carries no remoting headers
    out_.WriteInt32(1);   // major version
    out_.WriteInt32(0);   // minor version
}

void NrbfWriter::WriteLibrary(std::int32_t libraryId, std::string_view name) {
    WriteRecordType(RecordType::BinaryLibrary);
    out_.WriteInt32(libraryId);
    out_.WriteLengthPrefixedString(name);
}

void NrbfWriter::WriteClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                               std::span<const MemberDeclaration> members,
                                               std::int32_t libraryId) {
    WriteRecordType(RecordType::ClassWithMembersAndTypes);
    out_.WriteInt32(objectId);
    out_.WriteLengthPrefixedString(className);
    out_.WriteInt32(static_cast<std::int32_t>(members.size()));
    // The format wants the members column by column, hence three passes. For an Int32 member and a
    // String member that means two names, then two type bytes, then a single primitive type byte
    // for the first.
    for (const MemberDeclaration& member : members)
        out_.WriteLengthPrefixedString(member.name);
    for (const MemberDeclaration& member : members) {
        out_.WriteByte(static_cast<std::uint8_t>(member.type));
    }
    for (const MemberDeclaration& member : members) {
        if (member.type == BinaryType::Primitive || member.type == BinaryType::PrimitiveArray) {
            out_.WriteByte(static_cast<std::uint8_t>(member.primitiveType));
        }
    }
    // Refers to the id that was given to WriteLibrary for the library holding this class.
    out_.WriteInt32(libraryId);
}

void NrbfWriter::WriteInt32Value(std::int32_t value) {
    out_.WriteInt32(value);
}

void NrbfWriter::WriteObjectString(std::int32_t objectId, std::string_view value) {
    WriteRecordType(RecordType::BinaryObjectString);
    out_.WriteInt32(objectId);
    out_.WriteLengthPrefixedString(value);
}

void NrbfWriter::WriteObjectNull() {
    WriteRecordType(RecordType::ObjectNull);
}

// Carries the id alone; the object it points to is a record of its own, which may come later in
// the stream.
void NrbfWriter::WriteMemberReference(std::int32_t objectId) {
    WriteRecordType(RecordType::MemberReference);
    out_.WriteInt32(objectId);
}

void NrbfWriter::WriteArrayStart(std::int32_t objectId, std::size_t length, PrimitiveType type) {
    // The length field is a signed 32-bit number, so 2147483647 is the largest count. Checking
    // before the first write means that a throw leaves out_ as it was.
    if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("array too long for an NRBF array");
    }
    WriteRecordType(RecordType::ArraySinglePrimitive);
    out_.WriteInt32(objectId);
    out_.WriteInt32(static_cast<std::int32_t>(length));
    out_.WriteByte(static_cast<std::uint8_t>(type));
}

// Elements follow the array's start as bare values without record types, one whole byte per bool:
// true, false, true becomes 1, 0, 1.
void NrbfWriter::WriteArraySinglePrimitive(std::int32_t objectId, std::span<const bool> elements) {
    WriteArrayStart(objectId, elements.size(), PrimitiveType::Boolean);
    for (const bool element : elements)
        out_.WriteByte(element ? 1 : 0);
}

void NrbfWriter::WriteArraySinglePrimitive(std::int32_t objectId,
                                           std::span<const std::int32_t> elements) {
    WriteArrayStart(objectId, elements.size(), PrimitiveType::Int32);
    for (const std::int32_t element : elements)
        out_.WriteInt32(element);
}

void NrbfWriter::WriteMessageEnd() {
    WriteRecordType(RecordType::MessageEnd);
}

}  // namespace korvex::nrbf
