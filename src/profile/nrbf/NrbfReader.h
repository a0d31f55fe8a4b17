#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "profile/nrbf/ByteReader.h"
#include "profile/nrbf/NrbfDocument.h"

namespace korvex::nrbf {

// The members of a class the reader knows, with their types. Class records that leave the
// member types out (ClassWithMembers, SystemClassWithMembers) take them from here, as a
// formatter takes them from the class itself; a member the layout does not name is read as
// an object.
struct ClassLayout {
    std::string_view className;
    std::vector<MemberDeclaration> members;
};

// Parses one complete MS-NRBF stream holding a graph of classes, strings and primitive
// arrays. Input is untrusted: every length is checked against the bytes left before anything
// is allocated for it, and nothing recurses. Fails on anything malformed, including
// references that never resolve and bytes after the end record.
class NrbfReader {
public:
    // Far above what a profile needs. Each parsed member or record costs much more memory
    // than the few bytes it takes in the stream, so their number is bounded, not just the
    // bytes.
    static constexpr std::int32_t kMaxMembers = 1024;
    static constexpr std::size_t kMaxRecords = 4096;

    static Result<NrbfDocument> Read(std::span<const std::uint8_t> bytes,
                                     std::span<const ClassLayout> layouts = {});

private:
    NrbfReader(std::span<const std::uint8_t> bytes, std::span<const ClassLayout> layouts)
        : in_(bytes), layouts_(layouts) {}

    Result<NrbfDocument> Parse();
    Result<void> ReadHeader();
    Result<void> ReadLibrary(std::size_t at);
    // `withTypes`: the record declares its members' types (ClassWithMembersAndTypes and its
    // system form); otherwise they come from the known layouts.
    Result<void> ReadClass(std::size_t at, bool systemClass, bool withTypes);
    Result<void> ReadMemberTypes(std::vector<Member>& members);
    void TakeLayoutTypes(const std::string& className, std::vector<Member>& members) const;
    Result<void> ReadMemberValues(const std::string& className, std::vector<Member>& members);
    // A member's value record. `nullCount` is how many members a null record covers, this
    // one included, and 0 for anything else.
    Result<MemberValue> ReadMemberRecord(const Member& member, std::int32_t& nullCount);
    Result<std::int32_t> ReadObjectString(std::size_t at);
    Result<std::int32_t> ReadArraySinglePrimitive(std::size_t at);
    Result<std::int32_t> ReadBinaryArray(std::size_t at);
    Result<PrimitiveArray> ReadArrayElements(std::uint8_t typeCode, std::int32_t length);
    Result<PrimitiveValue> ReadPrimitive(std::uint8_t typeCode, std::string_view what);
    Result<std::uint8_t> ReadPrimitiveTypeCode(std::string_view what);
    Result<std::int32_t> ReadId(std::string_view what);
    Result<void> CountRecord(std::size_t at);
    Result<ObjectRecord*> Register(std::int32_t id, std::size_t at, const std::string& what);
    Result<void> CheckReferences() const;

    struct Reference {
        std::int32_t id;
        std::size_t at;
    };

    ByteReader in_;
    std::span<const ClassLayout> layouts_;
    NrbfDocument document_;
    std::map<std::int32_t, std::size_t> definedAt_;  // objects and libraries share ids
    std::vector<Reference> objectReferences_;
    std::vector<Reference> libraryReferences_;
    std::size_t recordCount_ = 0;
    bool sawClass_ = false;
};

}  // namespace korvex::nrbf
