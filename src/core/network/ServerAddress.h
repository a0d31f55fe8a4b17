#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Result.h"

namespace korvex {

// Where a room server listens: a host name or IPv4 address and a UDP port.
struct ServerAddress {
    std::string host;
    std::uint16_t port = 0;

    // "HOST:PORT" with a port from 1 to 65535.
    static Result<ServerAddress> Parse(std::string_view text);
    std::string ToString() const { return host + ":" + std::to_string(port); }
    bool operator==(const ServerAddress&) const = default;
};

}  // namespace korvex
