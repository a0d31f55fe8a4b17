#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/Result.h"
#include "core/network/MessageInfo.h"
#include "core/network/NetValue.h"
#include "core/network/RoomMessage.h"
#include "core/network/RoomTypes.h"
#include "core/network/StateStream.h"
#include "core/scene/Component.h"

namespace korvex {

class RoomService;

// Names an object across the games of a room. Networked objects get their view from the room
// service, with a view ID unique in the room and the creating player as owner. A scene view is
// placed by the scene with the same ID on every game (1..999) and has no owner.
//
// State: components on the view's object that implement StreamObserver write the object's
// state on the owner's game and read it on the others. Room messages: components on the view's
// object that implement RoomMessageReceiver receive every message sent through it.
class NetworkView : public Component {
public:
    static constexpr int kMaxSceneViewId = 999;

    // Set by the scene for a scene view, before the room is joined.
    int sceneViewId = 0;

    int ViewId() const { return sceneViewId != 0 ? sceneViewId : viewId_; }
    bool IsSceneView() const { return sceneViewId != 0; }
    // The player number of the owner; 0 for a scene view.
    int OwnerNumber() const { return IsSceneView() ? 0 : owner_; }
    // On the owner's game; a scene view counts as the master client's.
    bool IsMine() const;
    const std::string& TemplateName() const { return templateName_; }
    int Group() const { return group_; }

    // The scene's room service, or nullptr.
    RoomService* Service() const;

    Result<void> SendRoomMessage(const std::string& name, MessageTarget target,
                                 std::vector<NetValue> args);
    template <class... A>
    Result<void> Send(const std::string& name, MessageTarget target, A&&... args) {
        return SendRoomMessage(name, target, {NetValue(std::forward<A>(args))...});
    }

    // For the room service: the identity of a networked object, set as it is created.
    void AssignNetworkIdentity(int viewId, int owner, bool mine, std::string templateName,
                               int group);
    // For the room service: hands a message to the receivers on the object.
    void DeliverRoomMessage(const RoomMessage& message);
    // For the room service: the observers write (owner) or read (copies) one state message.
    // False when no component on the object observes the stream.
    bool ServeStream(StateStream& stream, const MessageInfo& info);

private:
    int viewId_ = 0;
    int owner_ = 0;
    bool mine_ = false;
    std::string templateName_;
    int group_ = 0;
};

}  // namespace korvex
