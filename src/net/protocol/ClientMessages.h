#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "net/protocol/ItemBlock.h"
#include "net/protocol/ObjectSpawn.h"
#include "net/protocol/ObjectState.h"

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
    ObjectSpawn spawn;
};

struct RoomMessageRequest {
    std::uint32_t viewId = 0;
    std::string name;
    bool buffered = false;
    std::uint32_t sendTime = 0;
    ItemBlock args;
};

using StateUpdate = ObjectState;

struct Ping {
    std::uint64_t clientTimeUs = 0;
};

using ClientMessage = std::variant<Hello, JoinRandom, CreateRoom, LeaveRoom, InstantiateRequest,
                                   RoomMessageRequest, StateUpdate, Ping>;

}  // namespace korvex::net
