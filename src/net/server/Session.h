#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "net/protocol/ClientMessages.h"
#include "net/server/TokenBucket.h"

namespace korvex::net {

class Link;
class Room;

// The requests that find, make or leave a room: answered one at a time, in order, since the
// directory may answer later.
using RoomRequest = std::variant<JoinRandom, CreateRoom, LeaveRoom, Redeem>;

// The server's side of one client connection.
struct Session {
    enum class Phase { Free, Greeting, Lobby, InRoom, Closing };

    Link* link = nullptr;
    Phase phase = Phase::Free;
    std::uint64_t serial = 0;  // names the connection in log lines
    std::string address;       // host and port
    std::string host;          // the IP address alone: the per-address cap and the log count it
    std::string gameVersion;
    std::string name;  // cleaned
    Room* room = nullptr;
    std::uint16_t number = 0;  // in the room
    std::uint32_t firstViewId = 0;
    std::uint16_t buffered = 0;  // buffered messages in the room
    std::int64_t sinceUs = 0;    // when the current phase began
    std::int64_t askedUs = 0;    // outside a room: since when it has asked for nothing
    bool awaiting = false;       // a room request waits for the directory's answer
    std::deque<RoomRequest> waiting;
    // The ticket of the last redirect this player was given: the one place promised to it
    // elsewhere, given back when it asks for another or goes.
    std::string promise;

    TokenBucket control;
    TokenBucket messages;
    TokenBucket states;
    TokenBucket tolerance;

    std::vector<std::uint8_t> out;  // reliable packet being filled
    bool outQueued = false;         // listed for the end-of-service flush
};

}  // namespace korvex::net
