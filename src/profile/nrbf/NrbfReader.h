#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "profile/nrbf/ByteReader.h"
#include "profile/nrbf/NrbfDocument.h"

namespace korvex::nrbf {

// Parses one complete MS-NRBF stream holding a graph of classes, strings and primitive
// arrays. Input is untrusted: every length is checked against the bytes left before anything
// is allocated for it, and nothing recurses. Throws NrbfError on anything malformed,
// including references that never resolve and bytes after the end record.
class NrbfReader {
public:
    // Far above what a profile needs. Each parsed member or record costs much more memory
    // than the few bytes it takes in the stream, so their number is bounded, not just the
    // bytes.
    static constexpr std::int32_t kMaxMembers = 1024;
    static constexpr std::size_t kMaxRecords = 4096;

    static NrbfDocument Read(std::span<const std::uint8_t> bytes);

private:
    explicit NrbfReader(std::span<const std::uint8_t> bytes) : in_(bytes) {}

    NrbfDocument Parse();
    void ReadHeader();
    void ReadLibrary(std::size_t at);
    void ReadClass(std::size_t at, bool systemClass);
    void ReadMemberTypes(std::vector<Member>& members);
    void ReadMemberValues(const std::string& className, std::vector<Member>& members);
    // A member's value record. `nullCount` is how many members a null record covers, this
    // one included, and 0 for anything else.
    MemberValue ReadMemberRecord(const Member& member, std::int32_t& nullCount);
    std::int32_t ReadObjectString(std::size_t at);
    std::int32_t ReadArraySinglePrimitive(std::size_t at);
    std::int32_t ReadBinaryArray(std::size_t at);
    PrimitiveArray ReadArrayElements(std::uint8_t typeCode, std::int32_t length);
    PrimitiveValue ReadPrimitive(std::uint8_t typeCode, std::string_view what);
    std::uint8_t ReadPrimitiveTypeCode(std::string_view what);
    std::int32_t ReadId(std::string_view what);
    void CountRecord(std::size_t at);
    ObjectRecord& Register(std::int32_t id, std::size_t at, const std::string& what);
    void CheckReferences() const;

    struct Reference {
        std::int32_t id;
        std::size_t at;
    };

    ByteReader in_;
    NrbfDocument document_;
    std::map<std::int32_t, std::size_t> definedAt_;  // objects and libraries share ids
    std::vector<Reference> objectReferences_;
    std::vector<Reference> libraryReferences_;
    std::size_t recordCount_ = 0;
    bool sawClass_ = false;
};

}  // namespace korvex::nrbf
