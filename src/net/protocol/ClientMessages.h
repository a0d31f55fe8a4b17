#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "net/protocol/ItemBlock.h"

namespace korvex::net {

// What a client sends, in the order of docs/protocol.md. Names and texts are what travelled;
// the server cleans what it shows to others.

struct Hello {
    std::string gameVersion;  // 1..32 printable ASCII
    std::string playerName;   // up to 96 bytes as typed; the server cleans it
};

struct JoinRandom {};

struct CreateRoom {
    std::uint8_t maxPlayers = 40;  // 1..40
    bool visible = true;
    bool open = true;
};

struct LeaveRoom {};

// A networked object made by its owner with a view ID from the owner's block.
struct InstantiateRequest {
    std::uint32_t viewId = 0;
    std::string templateName;
    Vec3 position;
    Quat rotation;
    std::uint8_t group = 0;
    std::uint32_t sendTime = 0;  // room time, milliseconds (modulo 2^32)
};

struct RoomMessageRequest {
    std::uint32_t viewId = 0;
    std::string name;
    bool buffered = false;
    std::uint32_t sendTime = 0;
    ItemBlock args;
};

struct StateUpdate {
    std::uint32_t viewId = 0;
    std::uint32_t sendTime = 0;
    ItemBlock items;
};

struct Ping {
    std::uint64_t clientTimeUs = 0;
};

using ClientMessage = std::variant<Hello, JoinRandom, CreateRoom, LeaveRoom, InstantiateRequest,
                                   RoomMessageRequest, StateUpdate, Ping>;

}  // namespace korvex::net
