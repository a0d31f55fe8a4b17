#pragma once

#include "core/network/RoomMessage.h"

namespace korvex {

// Implemented by components that take room messages: every component implementing it on a
// network view's object receives each message sent through that view, on every game (the
// sender's included), in the order the server relayed them.
class RoomMessageReceiver {
public:
    virtual ~RoomMessageReceiver() = default;
    virtual void OnRoomMessage(const RoomMessage& message) = 0;
};

}  // namespace korvex
