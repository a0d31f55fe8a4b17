#pragma once

#include "core/network/MessageInfo.h"
#include "core/network/StateStream.h"

namespace korvex {

// Implemented by components that carry a networked object's state: on the owner's game it is
// called at every send period with a stream to write, on every other game with each state
// message that arrives, to read back in the same order. Components implementing it on the
// view's object take part in component order.
class StreamObserver {
public:
    virtual ~StreamObserver() = default;
    virtual void OnStreamState(StateStream& stream, const MessageInfo& info) = 0;
};

}  // namespace korvex
