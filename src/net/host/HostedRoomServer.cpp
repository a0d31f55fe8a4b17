/*
 * Puts a room server behind the local server interface and wraps its settings in a starter that
 * takes a port. Each call builds a new server and hands it over only once its start has succeeded.
 */
#include "net/host/HostedRoomServer.h"

namespace korvex::net {

Result<void> HostedRoomServer::Start(std::function<void(const std::string&)> note) {
    server_.SetLogSink([note = std::move(note)](LogLevel, const std::string& line) { note(line); },
                       LogLevel::Warn);
    return server_.Start();
}

LocalServerStarter HostRoomServer(ServerSettings settings) {
    return
        [settings = std::move(settings)](
            std::uint16_t port,
            std::function<void(const std::string&)> note) -> Result<std::unique_ptr<LocalServer>> {
            // The captured settings are const and serve later calls too, so each call changes a
            // copy.
            ServerSettings local = settings;
            local.bindAddress = "127.0.0.1";
            local.port = port;
            auto server = std::make_unique<HostedRoomServer>(std::move(local));
            if (Result<void> started = server->Start(std::move(note)); !started)
                return started.failure();
            return std::unique_ptr<LocalServer>(std::move(server));
        };
}

}  // namespace korvex::net
