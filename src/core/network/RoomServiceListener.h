#pragma once

#include <string>

#include "core/network/RoomTypes.h"

namespace korvex {

// The notices of the room service, delivered on the main thread between frames (while the
// frame services run). The game's connection manager implements the ones it needs.
class RoomServiceListener {
public:
    virtual ~RoomServiceListener() = default;

    // Connected and greeted by the server; rooms can be joined or created now.
    virtual void OnConnectedToMaster() {}
    // No visible, open room of this game version has a free place.
    virtual void OnJoinRandomFailed(const std::string& /*reason*/) {}
    // The server could not be reached, refused the connection, or refused to create a room.
    virtual void OnConnectionFailed(const std::string& /*reason*/) {}
    // In a room, after joining or creating it. The objects and buffered messages already in
    // the room follow, in the order they were made.
    virtual void OnJoinedRoom() {}
    // Another player left or vanished; its objects are gone from the scene by now.
    virtual void OnPlayerLeft(const RoomPlayer& /*player*/) {}
    virtual void OnMasterClientChanged(const RoomPlayer& /*newMaster*/) {}
    // The connection ended (asked for, lost, or closed by the server with this reason).
    virtual void OnDisconnected(const std::string& /*reason*/) {}
};

}  // namespace korvex
