#pragma once

#include <cstddef>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/network/MessageInfo.h"
#include "core/network/NetValue.h"

namespace korvex {

// A named room message with its typed arguments, as it reaches every game of the room.
struct RoomMessage {
    std::string name;
    std::vector<NetValue> args;
    MessageInfo info;

    // The arguments as exactly these types, in order:
    //     if (auto a = message.Args<int, int>()) { auto [playerID, colorIndex] = *a; ... }
    template <NetType... T>
    Result<std::tuple<T...>> Args() const {
        if (args.size() != sizeof...(T))
            return Fail(name + ": expected " + std::to_string(sizeof...(T)) + " arguments, got " +
                        std::to_string(args.size()));
        return ArgsAt<T...>(std::index_sequence_for<T...>{});
    }

private:
    template <class... T, std::size_t... I>
    Result<std::tuple<T...>> ArgsAt(std::index_sequence<I...>) const {
        std::string error;
        auto check = [&](const NetValue& v, std::size_t index, const char* type) {
            if (error.empty() && std::string(NetTypeName(v)) != type)
                error = name + ": argument " + std::to_string(index + 1) + ": expected " + type +
                        ", got " + NetTypeName(v);
        };
        (check(args[I], I, NetTypeName<T>()), ...);
        if (!error.empty()) return Fail(error);
        return std::tuple<T...>(std::get<T>(args[I])...);
    }
};

}  // namespace korvex
