#pragma once

#include <cstddef>
#include <cstdint>

namespace korvex::net {

struct ServerStats {
    std::size_t connections = 0;  // greeting, greeted or in a room (not those being closed)
    std::size_t rooms = 0;
    std::size_t listedRooms = 0;  // in the room directory
    std::size_t players = 0;      // in rooms
    std::size_t objects = 0;
    std::size_t buffered = 0;
    std::size_t largestRoom = 0;
    std::uint64_t kicked = 0;           // connections closed for breaking the rules
    std::uint64_t dropped = 0;          // messages dropped by the rate limits
    std::uint64_t statesRelayed = 0;    // state messages put into bundles
    std::uint64_t bundlesSent = 0;      // bundle packets, each to every player of a room
    std::uint64_t messagesRelayed = 0;  // room messages
    std::uint64_t redirects = 0;        // players sent to the server that holds their room
};

}  // namespace korvex::net
