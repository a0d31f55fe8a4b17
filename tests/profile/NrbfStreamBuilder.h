/*
 * Builds serialized streams piece by piece as plain byte vectors. The small helpers encode
 * integers, length prefixes and strings; the record helpers put a type byte in front of those, and
 * Cat() joins records into a stream. Nothing is checked: ids, counts and type codes go out as
 * given, so a test can describe a broken stream as easily as a valid one. The caller therefore has
 * to keep ids unique, put records in order and supply one value for each declared member.
 */
#pragma once

// Hand-made MS-NRBF pieces for tests. Written independently of the production writer so
// that a mistake there cannot hide in both places.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::nrbf_stream {

using Bytes = std::vector<std::uint8_t>;

// Copies the parts in order; an empty part adds nothing, which is how a test leaves a piece out.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline Bytes U8(std::uint8_t value) {
    return {value};
}

inline Bytes I32(std::int32_t value) {
    // Shifts an unsigned copy, lowest byte first, so the result doesn't depend on the host's byte
    // order: -2 becomes FE FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

// 7-bit length prefix, padded with continuation bytes to `width` bytes (1 = shortest form).
inline Bytes Length(std::size_t length, int width = 1) {
    Bytes out;
    do {
        // Takes the low seven bits first. 300 gives 0x2C and leaves 2, so the bytes are AC 02.
        std::uint8_t byte = length & 0x7F;
        length >>= 7;
        // Sets the continuation bit while value bits or padding remain. Length 3 at width 3
        // becomes 83 80 00: the same value in a longer form. A width too small for the value has
        // no effect.
        if (length != 0 || static_cast<int>(out.size()) + 1 < width) byte |= 0x80;
        out.push_back(byte);
    } while (length != 0 || static_cast<int>(out.size()) < width);
    return out;
}

inline Bytes Str(std::string_view text, int lengthWidth = 1) {
    return Cat({Length(text.size(), lengthWidth), Bytes(text.begin(), text.end())});
}

inline Bytes Header(std::int32_t rootId = 1, std::int32_t major = 1, std::int32_t minor = 0) {
    // The -1 is the header id field, which sits between the root id and the version.
    return Cat({U8(0), I32(rootId), I32(-1), I32(major), I32(minor)});
}

inline Bytes Library(std::int32_t id, std::string_view name) {
    return Cat({U8(12), I32(id), Str(name)});
}

// Binary type codes and primitive type codes, as raw numbers so tests can also use
// invalid ones.
inline constexpr std::uint8_t kPrimitive = 0;
inline constexpr std::uint8_t kString = 1;
inline constexpr std::uint8_t kObject = 2;
inline constexpr std::uint8_t kPrimitiveArray = 7;
// Primitive codes are a separate table from the binary types above, so 1 means Boolean here and
// String there.
inline constexpr std::uint8_t kBoolean = 1;
inline constexpr std::uint8_t kInt32 = 8;
inline constexpr std::uint8_t kInt64 = 9;

// A member as the class record declares it. Its value is not here; it follows the record, in the
// same order.
struct MemberSpec {
    std::string name;
    std::uint8_t binaryType;
    std::uint8_t primitiveType = 0;  // for kPrimitive and kPrimitiveArray
};

inline MemberSpec IntMember(std::string name) {
    return {std::move(name), kPrimitive, kInt32};
}
inline MemberSpec StringMember(std::string name) {
    return {std::move(name), kString};
}
inline MemberSpec BoolArrayMember(std::string name) {
    return {std::move(name), kPrimitiveArray, kBoolean};
}
inline MemberSpec IntArrayMember(std::string name) {
    return {std::move(name), kPrimitiveArray, kInt32};
}

// ClassInfo and MemberTypeInfo, shared by the class records with types.
inline Bytes ClassInfo(std::int32_t id, std::string_view className,
                       const std::vector<MemberSpec>& members, int lengthWidth = 1) {
    Bytes out =
        Cat({I32(id), Str(className, lengthWidth), I32(static_cast<std::int32_t>(members.size()))});
    // Three passes, because the format groups by field: all names, then all binary types, then the
    // extra type details.
    for (const MemberSpec& m : members)
        out = Cat({out, Str(m.name, lengthWidth)});
    for (const MemberSpec& m : members)
        out.push_back(m.binaryType);
    for (const MemberSpec& m : members) {
        // Only these two kinds carry a primitive type byte. Writing one for a string member would
        // shift everything after it.
        if (m.binaryType == kPrimitive || m.binaryType == kPrimitiveArray) {
            out.push_back(m.primitiveType);
        }
    }
    return out;
}

inline Bytes ClassRecord(std::int32_t id, std::string_view className,
                         const std::vector<MemberSpec>& members, std::int32_t libraryId,
                         int lengthWidth = 1) {
    // The library id comes last, after the member types.
    return Cat({U8(5), ClassInfo(id, className, members, lengthWidth), I32(libraryId)});
}

inline Bytes SystemClassRecord(std::int32_t id, std::string_view className,
                               const std::vector<MemberSpec>& members) {
    // Ends without a library id, since a system class belongs to no library record.
    return Cat({U8(4), ClassInfo(id, className, members)});
}

// ClassWithMembers (3) and SystemClassWithMembers (2): member names without their types.
inline Bytes ClassInfoWithoutTypes(std::int32_t id, std::string_view className,
                                   const std::vector<std::string>& memberNames) {
    // Stops after the names, so a reader must get the member types from elsewhere.
    Bytes out = Cat({I32(id), Str(className), I32(static_cast<std::int32_t>(memberNames.size()))});
    for (const std::string& name : memberNames)
        out = Cat({out, Str(name)});
    return out;
}

inline Bytes ClassWithoutTypesRecord(std::int32_t id, std::string_view className,
                                     const std::vector<std::string>& memberNames,
                                     std::int32_t libraryId) {
    return Cat({U8(3), ClassInfoWithoutTypes(id, className, memberNames), I32(libraryId)});
}

inline Bytes SystemClassWithoutTypesRecord(std::int32_t id, std::string_view className,
                                           const std::vector<std::string>& memberNames) {
    return Cat({U8(2), ClassInfoWithoutTypes(id, className, memberNames)});
}

inline Bytes ObjectString(std::int32_t id, std::string_view text, int lengthWidth = 1) {
    return Cat({U8(6), I32(id), Str(text, lengthWidth)});
}

inline Bytes Null() {
    return U8(10);
}
inline Bytes NullMultiple256(std::uint8_t count) {
    // The count is a single byte here and four bytes in NullMultiple().
    return Cat({U8(13), U8(count)});
}
inline Bytes NullMultiple(std::int32_t count) {
    return Cat({U8(14), I32(count)});
}
inline Bytes Reference(std::int32_t id) {
    // The target may be defined later in the stream; the sample profiles put their arrays after
    // the class.
    return Cat({U8(9), I32(id)});
}
inline Bytes End() {
    return U8(11);
}

inline Bytes BoolElements(const std::vector<bool>& values) {
    Bytes out;
    // One byte per value, not packed bits.
    for (const bool v : values)
        out.push_back(v ? 1 : 0);
    return out;
}

inline Bytes IntElements(const std::vector<std::int32_t>& values) {
    Bytes out;
    for (const std::int32_t v : values)
        out = Cat({out, I32(v)});
    return out;
}

inline Bytes BoolArray(std::int32_t id, const std::vector<bool>& values) {
    // The element count comes from the values, so an array with a false length has to be put
    // together by hand.
    return Cat({U8(15), I32(id), I32(static_cast<std::int32_t>(values.size())), U8(kBoolean),
                BoolElements(values)});
}

inline Bytes IntArray(std::int32_t id, const std::vector<std::int32_t>& values) {
    return Cat({U8(15), I32(id), I32(static_cast<std::int32_t>(values.size())), U8(kInt32),
                IntElements(values)});
}

// BinaryArray (record 7), single dimension, primitive elements.
inline Bytes BinaryArrayStart(std::int32_t id, std::int32_t length, std::uint8_t primitiveType) {
    // Kind 0 is a single-dimension array and the 1 after it is the rank. The element type takes
    // two bytes, the binary type and then the primitive type, where record 15 needs only the
    // latter.
    return Cat({U8(7), I32(id), U8(0), I32(1), I32(length), U8(kPrimitive), U8(primitiveType)});
}

inline Bytes BinaryBoolArray(std::int32_t id, const std::vector<bool>& values) {
    return Cat({BinaryArrayStart(id, static_cast<std::int32_t>(values.size()), kBoolean),
                BoolElements(values)});
}

inline Bytes BinaryIntArray(std::int32_t id, const std::vector<std::int32_t>& values) {
    return Cat({BinaryArrayStart(id, static_cast<std::int32_t>(values.size()), kInt32),
                IntElements(values)});
}

}  // namespace korvex::nrbf_stream
