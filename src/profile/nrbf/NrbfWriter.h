#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "profile/nrbf/ByteWriter.h"
#include "profile/nrbf/NrbfTypes.h"

namespace korvex::nrbf {

// Emits MS-NRBF records one at a time; the caller decides their order and the object ids.
// Strings are written as given, so they must already be valid UTF-8.
class NrbfWriter {
public:
    void WriteHeader(std::int32_t rootId);
    void WriteLibrary(std::int32_t libraryId, std::string_view name);
    void WriteClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                       std::span<const MemberDeclaration> members,
                                       std::int32_t libraryId);
    // A member value of primitive type Int32: its four bytes, no record around them.
    void WriteInt32Value(std::int32_t value);
    void WriteObjectString(std::int32_t objectId, std::string_view value);
    void WriteObjectNull();
    void WriteMemberReference(std::int32_t objectId);
    void WriteArraySinglePrimitive(std::int32_t objectId, std::span<const bool> elements);
    void WriteArraySinglePrimitive(std::int32_t objectId, std::span<const std::int32_t> elements);
    void WriteMessageEnd();

    std::vector<std::uint8_t> Take() { return out_.Take(); }

private:
    void WriteRecordType(RecordType type) { out_.WriteByte(static_cast<std::uint8_t>(type)); }
    void WriteArrayStart(std::int32_t objectId, std::size_t length, PrimitiveType type);

    ByteWriter out_;
};

}  // namespace korvex::nrbf
