#pragma once

#include <string>

namespace korvex {

// Settings of a room that a game creates. The server names the room.
struct RoomOptions {
    int maxPlayers = 40;  // 1..40
    bool visible = true;  // found by join-random
    bool open = true;     // accepts players
};

// A player of the room the local game is in. Numbers count from 1 in joining order and are
// never reused within a room.
struct RoomPlayer {
    int number = 0;
    std::string name;  // at most 24 characters, no control characters (the server cleans it)
    bool isMaster = false;
    bool isLocal = false;
};

// Who receives a room message. Every target includes the sender; a buffered message is also
// kept by the room for players who join later, until its sender leaves.
enum class MessageTarget { All, AllBuffered };

enum class RoomServiceState {
    Disconnected,
    Connecting,         // reaching the server
    ConnectedToMaster,  // connected, not in a room
    Joining,            // join-random or create sent
    InRoom,
    Leaving,  // leave sent, not yet confirmed
    Disconnecting,
};

}  // namespace korvex
