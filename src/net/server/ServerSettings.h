#pragma once

#include <cstdint>
#include <string>

#include "net/protocol/Protocol.h"

namespace korvex::net {

// How many messages of a kind a player may send: `burst` at once, `perSecond` on average.
struct RateLimit {
    double perSecond = 0;
    double burst = 0;
};

struct ServerSettings {
    std::string bindAddress = "0.0.0.0";
    std::uint16_t port = kDefaultPort;  // 0: any free port (see RoomServer::Port)
    int maxRooms = 100;
    // Connections at once (at most kMaxServerConnections). A full server closes its longest
    // idle connection outside a room for a new one, or refuses the new one.
    int maxConnections = 4000;
    // Connections at once from one IP address (loopback counts like any other).
    int maxPerAddress = 8;
    // State messages per second that each owned object sends, told to every client.
    int sendRate = 20;
    // State messages of a room wait at most this long to share datagrams.
    int streamDelayMs = 15;
    // A client the server has heard nothing from for this long is treated as leaving.
    int timeoutMs = 4000;
    // A connection that does not greet in this time is closed.
    int helloTimeoutMs = 5000;
    // A greeted connection outside a room that asks for no room in this time is closed.
    int idleTimeoutMs = 30000;
    // The state of the game's cars is checked against what a car can do (docs/protocol.md).
    // Off only where games run faster than the wall clock (tests that step frames at once).
    bool checkCarStates = true;

    RateLimit control{20, 40};   // join, create, leave, create object, ping
    RateLimit messages{30, 60};  // room messages
    RateLimit states{80, 80};    // state messages, all objects of the player together
    // Each dropped message costs one of these; a player who runs out is disconnected.
    RateLimit tolerance{50, 200};
};

}  // namespace korvex::net
