#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "profile/nrbf/NrbfTypes.h"

namespace korvex::nrbf {

// A primitive as stored: its type and its little-endian bits, zero-extended.
struct PrimitiveValue {
    PrimitiveType type = PrimitiveType::Int32;
    std::uint64_t bits = 0;

    std::int32_t AsInt32() const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    }
};

// What a member holds. Objects written inline are registered under their own ids, so an
// inline string and a reference to one look the same here.
struct MemberValue {
    enum class Kind { Null, Primitive, Object };

    Kind kind = Kind::Null;
    PrimitiveValue primitive;
    std::int32_t objectId = 0;
    std::size_t offset = 0;  // where the value starts in the stream
};

struct Member {
    std::string name;
    BinaryType binaryType = BinaryType::Primitive;
    // Meaningful for Primitive and PrimitiveArray members only.
    PrimitiveType primitiveType = PrimitiveType::Int32;
    MemberValue value;
};

struct ClassObject {
    std::string name;
    bool systemClass = false;
    std::int32_t libraryId = 0;  // unused for system classes
    std::vector<Member> members;
};

struct StringObject {
    std::string value;
};

struct PrimitiveArray {
    PrimitiveType elementType = PrimitiveType::Int32;
    std::size_t length = 0;
    std::vector<std::uint8_t> elements;  // raw little-endian, length * element size

    bool BooleanAt(std::size_t index) const { return elements[index] != 0; }
    std::int32_t Int32At(std::size_t index) const;
};

struct ObjectRecord {
    std::size_t offset = 0;  // where the defining record starts
    std::variant<ClassObject, StringObject, PrimitiveArray> body;
};

// The objects of one stream with every reference known to resolve.
struct NrbfDocument {
    std::int32_t rootId = 0;
    std::map<std::int32_t, std::string> libraries;
    std::map<std::int32_t, ObjectRecord> objects;

    const ObjectRecord* Find(std::int32_t id) const;
    // The reader only returns documents whose root is a class.
    const ClassObject& Root() const { return std::get<ClassObject>(objects.at(rootId).body); }
};

}  // namespace korvex::nrbf
