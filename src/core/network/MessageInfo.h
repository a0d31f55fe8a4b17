#pragma once

#include <cstdint>

namespace korvex {

class NetworkView;

// Where a state message or room message came from. The sender is stamped by the server, never
// taken from the sending game; the send time is on the room clock that all peers share.
struct MessageInfo {
    int sender = 0;               // player number of the sending game
    std::int64_t sendTimeMs = 0;  // room time of sending, in milliseconds
    NetworkView* view = nullptr;  // the view the message travelled through

    double SendTime() const { return static_cast<double>(sendTimeMs) / 1000.0; }
};

}  // namespace korvex
