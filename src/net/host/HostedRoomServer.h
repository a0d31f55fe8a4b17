#pragma once

#include "net/client/LocalServer.h"
#include "net/server/RoomServer.h"
#include "net/server/ServerSettings.h"

namespace korvex::net {

// A room server as the room client's local server: what a game hosts for the other games of
// its machine.
class HostedRoomServer final : public LocalServer {
public:
    explicit HostedRoomServer(ServerSettings settings) : server_(std::move(settings)) {}

    Result<void> Start(std::function<void(const std::string&)> note);
    void Service() override { server_.Service(); }
    std::int64_t NowUs() const override { return server_.NowUs(); }
    std::int64_t ClockStartUs() const override { return server_.ClockStartUs(); }
    RoomServer& Server() { return server_; }

private:
    RoomServer server_;
};

// How a game hosts: a room server of these settings (its address and port set to the loopback
// address and the port asked for), logging its warnings and errors.
LocalServerStarter HostRoomServer(ServerSettings settings = {});

}  // namespace korvex::net
