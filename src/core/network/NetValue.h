#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "core/Result.h"
#include "core/math/Quat.h"
#include "core/math/Vec3.h"

namespace korvex {

// One typed item of a state stream or one argument of a room message: a 32-bit integer, a
// 32-bit float, a bool, a text, a vector or a rotation.
using NetValue = std::variant<std::int32_t, float, bool, std::string, Vec3, Quat>;

template <class T>
concept NetType =
    std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, Vec3> || std::is_same_v<T, Quat>;

// "int", "float", "bool", "string", "Vec3" or "Quat".
template <NetType T>
constexpr const char* NetTypeName() {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return "int";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else if constexpr (std::is_same_v<T, bool>) {
        return "bool";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "string";
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return "Vec3";
    } else {
        return "Quat";
    }
}

inline const char* NetTypeName(const NetValue& value) {
    return std::visit([](const auto& v) { return NetTypeName<std::decay_t<decltype(v)>>(); },
                      value);
}

// The value as a T, or a failure naming both types.
template <NetType T>
Result<T> NetValueAs(const NetValue& value) {
    if (const T* v = std::get_if<T>(&value)) return *v;
    return Fail(std::string("expected ") + NetTypeName<T>() + ", got " + NetTypeName(value));
}

}  // namespace korvex
