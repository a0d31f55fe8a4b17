/*
 * Decodes array elements and looks up the objects of a parsed stream by id.
 */
#include "profile/nrbf/NrbfDocument.h"

namespace korvex::nrbf {

std::int32_t PrimitiveArray::Int32At(std::size_t index) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Element 2 is built from bytes 8 to 11; `index` must be below `length`.
        value |= static_cast<std::uint32_t>(elements[index * 4 + i]) << (8 * i);
    }
    return static_cast<std::int32_t>(value);
}

const ObjectRecord* NrbfDocument::Find(std::int32_t id) const {
    const auto it = objects.find(id);
    return it == objects.end() ? nullptr : &it->second;
}

}  // namespace korvex::nrbf
