#pragma once

#include <string>
#include <vector>

#include "core/Result.h"
#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/network/NetValue.h"
#include "core/network/RoomServiceListener.h"
#include "core/network/RoomTypes.h"
#include "core/scene/Template.h"

namespace korvex {

class NetworkView;
class SceneObject;

// The room-based multiplayer service as the game sees it. A backend implements it as a frame
// service of the scene (find it with scene.FindService<RoomService>()); everything it reports
// arrives through the listener between frames. Operations that return a failure did nothing;
// the others answer later with a notice.
class RoomService {
public:
    virtual ~RoomService() = default;

    // The notices go to this listener (nullptr: nobody). Clear it before the listener goes.
    virtual void SetListener(RoomServiceListener* listener) = 0;

    // Networked objects are made from templates registered under a name; every game of a
    // room registers the same names.
    virtual void RegisterTemplate(const std::string& name, Template objectTemplate) = 0;

    // Connects with a game version string (games of different versions never meet) and the
    // player's name. Answered by OnConnectedToMaster or OnConnectionFailed.
    virtual Result<void> Connect(const std::string& gameVersion, const std::string& playerName) = 0;
    // Joins a random visible, open room with a free place: OnJoinedRoom or OnJoinRandomFailed.
    virtual Result<void> JoinRandomRoom() = 0;
    // Creates a room named by the server and joins it: OnJoinedRoom, or OnConnectionFailed when
    // the server has no place for another room.
    virtual Result<void> CreateRoom(const RoomOptions& options = {}) = 0;
    // Leaves the room at once: every networked object of the room leaves this scene, and the
    // other games remove this player's objects and get a player-left notice.
    virtual void LeaveRoom() = 0;
    // Leaves the room (if in one) and closes the connection; OnDisconnected follows.
    virtual void Disconnect() = 0;

    // Creates a networked object from a registered template, here at once and on every other
    // game of the room, owned by this player, with a view ID unique in the room. The object's
    // NetworkView (the template's own, or one added) has its view ID before the template's
    // components are created.
    virtual Result<SceneObject*> Instantiate(const std::string& templateName, const Vec3& position,
                                             const Quat& rotation, int group = 0) = 0;

    // A named room message through a view, to every game of the room, this one included, in
    // send order. Through an object's view only its owner may send; through a scene view
    // anyone may, so receivers check what they are told against info.sender.
    virtual Result<void> SendRoomMessage(NetworkView& view, const std::string& name,
                                         MessageTarget target, std::vector<NetValue> args) = 0;

    virtual RoomServiceState State() const = 0;
    bool InRoom() const { return State() == RoomServiceState::InRoom; }
    // The local player's number in the room, 0 outside a room.
    virtual int LocalPlayerNumber() const = 0;
    virtual int MasterClientNumber() const = 0;
    bool IsMasterClient() const { return InRoom() && LocalPlayerNumber() == MasterClientNumber(); }
    virtual std::vector<RoomPlayer> Players() const = 0;
    virtual std::string RoomName() const = 0;

    // Seconds on the room clock that every game of the room shares (0 before the first
    // connection).
    virtual double RoomTime() const = 0;
    // State messages per second that each owned object sends.
    virtual int SendRate() const = 0;

    // The live view with this ID: a networked object's or a scene view; nullptr otherwise.
    virtual NetworkView* FindView(int viewId) const = 0;
};

}  // namespace korvex
