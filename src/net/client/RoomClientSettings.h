#pragma once

#include <cstdint>
#include <optional>

#include "core/Result.h"
#include "core/network/ServerAddress.h"
#include "core/services/Settings.h"
#include "net/client/LocalServer.h"
#include "net/client/RoomConnection.h"
#include "net/protocol/Protocol.h"

namespace korvex::net {

struct RoomClientSettings {
    // The dedicated server. Without one the game uses the server on the loopback address at
    // `localPort`: it starts one inside itself with `hostLocally`, or joins the one another
    // Korvex on this machine already started.
    std::optional<ServerAddress> server;
    std::uint16_t localPort = kDefaultPort;
    ConnectionSettings connection;
    // How this game starts a server of its own (none: it only joins one).
    LocalServerStarter hostLocally;

    // The server given on the command line, else "online.server" ("HOST:PORT") of the
    // settings; a setting that is not HOST:PORT is a failure that names it.
    static Result<RoomClientSettings> FromConfig(const Settings& settings,
                                                 const std::optional<ServerAddress>& commandLine);
};

}  // namespace korvex::net
