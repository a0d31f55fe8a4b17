#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "net/protocol/ItemBlock.h"
#include "net/protocol/ObjectSpawn.h"
#include "net/protocol/ObjectState.h"
#include "net/protocol/Protocol.h"

namespace korvex::net {

// What the server sends, in the order of docs/protocol.md.

struct Welcome {
    std::uint64_t serverTimeUs = 0;
    std::uint8_t sendRate = 20;  // state messages per second and object
    std::uint16_t objectsPerPlayer = kObjectsPerPlayer;
    std::uint16_t bufferedPerPlayer = kBufferedPerPlayer;
};

struct JoinFailed {
    std::string reason;
};

struct PlayerInfo {
    std::uint16_t number = 0;
    std::string name;
    bool operator==(const PlayerInfo&) const = default;
};

struct Joined {
    std::string roomName;
    std::uint16_t localNumber = 0;
    std::uint16_t masterNumber = 0;
    std::uint8_t maxPlayers = 0;
    std::uint32_t firstViewId = 0;  // the block of view IDs this player creates objects with
    std::uint16_t viewCount = 0;
    std::uint64_t serverTimeUs = 0;
    std::vector<PlayerInfo> players;  // everyone in the room, the joiner included
};

struct PlayerJoined {
    PlayerInfo player;
};

// The player's objects leave every game with it.
struct PlayerLeft {
    std::uint16_t number = 0;
};

struct MasterChanged {
    std::uint16_t number = 0;
};

struct Instantiated {
    std::uint32_t viewId = 0;
    std::uint16_t owner = 0;
    ObjectSpawn spawn;
};

struct RoomMessageRelay {
    std::uint32_t viewId = 0;
    std::uint16_t sender = 0;  // stamped by the server
    std::string name;
    std::uint32_t sendTime = 0;
    ItemBlock args;
};

using StateEntry = ObjectState;

// The state messages a room gathered for a short while, sent to every player of the room.
struct StateBundle {
    std::uint32_t serverTimeMs = 0;
    std::vector<StateEntry> entries;
};

struct Pong {
    std::uint64_t clientTimeUs = 0;  // the ping's, echoed
    std::uint64_t serverReceiveUs = 0;
    std::uint64_t serverSendUs = 0;
};

struct LeftRoom {};

struct ServerError {
    ErrorCode code = ErrorCode::None;
    std::uint32_t detail = 0;  // e.g. the view ID concerned
    std::string reason;
};

using ServerMessage =
    std::variant<Welcome, JoinFailed, Joined, PlayerJoined, PlayerLeft, MasterChanged, Instantiated,
                 RoomMessageRelay, StateBundle, Pong, LeftRoom, ServerError>;

}  // namespace korvex::net
