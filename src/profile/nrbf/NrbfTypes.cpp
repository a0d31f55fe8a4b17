/*
 * Turns the one-byte codes of an NRBF stream into readable names and gives the byte size of
 * primitive values. Each name function indexes its own table directly by the code and leaves codes
 * without a name to NameOrCode. FixedPrimitiveSize goes through the PrimitiveType enum instead and
 * has no table to keep in step.
 */
#include "profile/nrbf/NrbfTypes.h"

#include <array>

namespace korvex::nrbf {

namespace {

template <std::size_t N>
std::string NameOrCode(const std::array<std::string_view, N>& names, std::uint8_t code) {
    // The range test has to come first, since it guards the table access. RecordTypeName(22) gives
    // "MethodReturn", while 18 (an empty entry) and 200 (past the end) give "code 18" and "code
    // 200".
    if (code < N && !names[code].empty()) return std::string(names[code]);
    return "code " + std::to_string(code);
}

}  // namespace

std::string RecordTypeName(std::uint8_t code) {
    // The position is the code, so the three empty entries for 18 to 20 must stay to keep
    // MethodCall at 21.
    static constexpr std::array<std::string_view, 23> kNames = {
        "SerializedStreamHeader",
        "ClassWithId",
        "SystemClassWithMembers",
        "ClassWithMembers",
        "SystemClassWithMembersAndTypes",
        "ClassWithMembersAndTypes",
        "BinaryObjectString",
        "BinaryArray",
        "MemberPrimitiveTyped",
        "MemberReference",
        "ObjectNull",
        "MessageEnd",
        "BinaryLibrary",
        "ObjectNullMultiple256",
        "ObjectNullMultiple",
        "ArraySinglePrimitive",
        "ArraySingleObject",
        "ArraySingleString",
        "",
        "",
        "",
        "MethodCall",
        "MethodReturn",
    };
    return NameOrCode(kNames, code);
}

std::string BinaryTypeName(std::uint8_t code) {
    static constexpr std::array<std::string_view, 8> kNames = {
        "Primitive", "String",      "Object",      "SystemClass",
        "Class",     "ObjectArray", "StringArray", "PrimitiveArray",
    };
    return NameOrCode(kNames, code);
}

std::string PrimitiveTypeName(std::uint8_t code) {
    // Codes 0 and 4 have no name; removing either empty entry would shift the names after it.
    static constexpr std::array<std::string_view, 19> kNames = {
        "",       "Boolean", "Byte",   "Char",  "",       "Decimal",  "Double",
        "Int16",  "Int32",   "Int64",  "SByte", "Single", "TimeSpan", "DateTime",
        "UInt16", "UInt32",  "UInt64", "Null",  "String",
    };
    return NameOrCode(kNames, code);
}

std::string BinaryArrayTypeName(std::uint8_t code) {
    static constexpr std::array<std::string_view, 6> kNames = {
        "Single", "Jagged", "Rectangular", "SingleOffset", "JaggedOffset", "RectangularOffset",
    };
    return NameOrCode(kNames, code);
}

std::size_t FixedPrimitiveSize(std::uint8_t code) {
    switch (static_cast<PrimitiveType>(code)) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        // Char, Decimal and String vary in length in the stream, and Null has no value bytes. They
        // share 0 with unknown codes, so a caller must treat 0 as "no fixed size", not as a
        // length.
        default:
            return 0;
    }
}

}  // namespace korvex::nrbf
