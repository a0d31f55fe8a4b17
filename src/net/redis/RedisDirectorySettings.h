#pragma once

#include "core/network/ServerAddress.h"
#include "net/redis/RedisUrl.h"

namespace korvex::net {

// A room directory in Redis, shared by the servers that run as one service (docs/deploy.md).
struct RedisDirectorySettings {
    RedisUrl url;
    // Where players reach this server, told to the others for redirects; port 0 stands for
    // the port the server listens on.
    ServerAddress publicAddress;
    // The server renews its entry this often; an entry not renewed for `expiryMs` is gone, and
    // with it the server's rooms.
    int heartbeatMs = 1000;
    int expiryMs = 3000;
    // A redirected player has this long to redeem its ticket; then the place is free again.
    int ticketMs = 10000;
    // The longest wait for Redis: connecting, and each reply.
    int timeoutMs = 500;
};

}  // namespace korvex::net
