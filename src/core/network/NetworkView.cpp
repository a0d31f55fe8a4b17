/*
 * Ties a networked object to the room service: it holds the object's identity, sends messages out
 * through the scene's service, and hands incoming messages and state streams to components on the
 * same object. Receivers and observers are looked up by dynamic_cast on each call, so components
 * added or removed later need no registration.
 */
#include "core/network/NetworkView.h"

#include "core/network/RoomMessageReceiver.h"
#include "core/network/RoomService.h"
#include "core/network/StreamObserver.h"
#include "core/scene/Scene.h"

namespace korvex {

bool NetworkView::IsMine() const {
    // A scene view asks the service each time, so the answer moves with the master client.
    if (!IsSceneView()) return mine_;
    const RoomService* service = Service();
    return service != nullptr && service->IsMasterClient();
}

RoomService* NetworkView::Service() const {
    return GetScene().FindService<RoomService>();
}

Result<void> NetworkView::SendRoomMessage(const std::string& name, MessageTarget target,
                                          std::vector<NetValue> args) {
    RoomService* service = Service();
    if (service == nullptr) return Fail("no room service in this scene");
    return service->SendRoomMessage(*this, name, target, std::move(args));
}

void NetworkView::AssignNetworkIdentity(int viewId, int owner, bool mine, std::string templateName,
                                        int group) {
    viewId_ = viewId;
    owner_ = owner;
    mine_ = mine;
    templateName_ = std::move(templateName);
    group_ = group;
}

void NetworkView::DeliverRoomMessage(const RoomMessage& message) {
    // Handles: a receiver may destroy components or the object while it handles the message.
    std::vector<Handle<Component>> receivers;
    for (const auto& c : Object().Components()) {
        if (dynamic_cast<RoomMessageReceiver*>(c.get()) != nullptr) receivers.emplace_back(c.get());
    }
    for (const auto& h : receivers) {
        if (auto* r = dynamic_cast<RoomMessageReceiver*>(h.Get())) r->OnRoomMessage(message);
    }
}

// One stream passes through all observers and its read position carries on, so each must read as
// many items as its counterpart wrote, or the next one starts at the wrong item.
bool NetworkView::ServeStream(StateStream& stream, const MessageInfo& info) {
    std::vector<Handle<Component>> observers;
    for (const auto& c : Object().Components()) {
        if (dynamic_cast<StreamObserver*>(c.get()) != nullptr) observers.emplace_back(c.get());
    }
    for (const auto& h : observers) {
        if (auto* o = dynamic_cast<StreamObserver*>(h.Get())) o->OnStreamState(stream, info);
    }
    return !observers.empty();
}

}  // namespace korvex
