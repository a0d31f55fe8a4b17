#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/server/TokenBucket.h"

struct _ENetPeer;

namespace korvex::net {

class Room;

// The server's side of one client connection.
struct Session {
    enum class Phase { Free, Greeting, Lobby, InRoom, Closing };

    _ENetPeer* peer = nullptr;
    Phase phase = Phase::Free;
    std::uint64_t serial = 0;  // names the connection in log lines
    std::string address;
    std::string gameVersion;
    std::string name;  // cleaned
    Room* room = nullptr;
    std::uint16_t number = 0;  // in the room
    std::uint32_t firstViewId = 0;
    std::uint16_t buffered = 0;  // buffered messages in the room
    std::int64_t sinceUs = 0;    // when the current phase began

    TokenBucket control;
    TokenBucket messages;
    TokenBucket states;
    TokenBucket tolerance;

    std::vector<std::uint8_t> out;  // reliable packet being filled
    bool outQueued = false;         // listed for the end-of-service flush
};

}  // namespace korvex::net
