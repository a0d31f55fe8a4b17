#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/Result.h"

namespace korvex::net {

// A room server a game runs inside itself on the loopback address: the first Korvex on a
// machine to go online hosts it, the others find its port taken and join it. The room client
// services it from its frames.
class LocalServer {
public:
    virtual ~LocalServer() = default;
    // Takes in and answers what has arrived. Never blocks.
    virtual void Service() = 0;
    // Microseconds on the server clock, the room clock of its rooms.
    virtual std::int64_t NowUs() const = 0;
    // The server clock is this machine's steady clock (SteadyMicros) minus this.
    virtual std::int64_t ClockStartUs() const = 0;
};

// Starts a local server on 127.0.0.1 at `port`, its log lines going to `note`; fails when it
// cannot listen there (another game hosts).
using LocalServerStarter = std::function<Result<std::unique_ptr<LocalServer>>(
    std::uint16_t port, std::function<void(const std::string&)> note)>;

}  // namespace korvex::net
