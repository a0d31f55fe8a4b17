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
    int maxConnections = 4000;  // ENet allows at most 4095
    // State messages per second that each owned object sends, told to every client.
    int sendRate = 20;
    // State messages of a room wait at most this long to share datagrams.
    int streamDelayMs = 15;
    // A client that stops answering is treated as leaving after this long.
    int timeoutMs = 4000;
    // A connection that does not greet in this time is closed.
    int helloTimeoutMs = 5000;

    RateLimit control{20, 40};   // join, create, leave, create object, ping
    RateLimit messages{30, 60};  // room messages
    RateLimit states{80, 80};    // state messages, all objects of the player together
    // Each dropped message costs one of these; a player who runs out is disconnected.
    RateLimit tolerance{50, 200};
};

}  // namespace korvex::net
