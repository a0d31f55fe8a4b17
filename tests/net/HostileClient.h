#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "net/protocol/ClientMessages.h"
#include "net/protocol/Protocol.h"
#include "net/protocol/ServerMessages.h"
#include "net/transport/Transport.h"

namespace korvex::test {

// A hostile process on one socket of `from` (another loopback address than the players'
// 127.0.0.1, so that the per-address cap tells them apart): many links to one server, each
// greeted or not, that ask for what the test sends and follow nothing (no redirect, no clock).
// The transport itself keeps them alive: they answer its keep-alives and ask for nothing.
class HostileClient {
public:
    struct Link {
        net::Link* link = nullptr;
        bool connected = false;
        bool greeted = false;
        bool closed = false;
        std::uint32_t closeCode = 0;  // the disconnection's word
        std::vector<net::ServerError> errors;
        std::vector<net::Redirect> redirects;
        int joinFailed = 0;
    };

    HostileClient(const std::string& from, std::uint16_t serverPort, int connections,
                  bool greet = true);
    HostileClient(const HostileClient&) = delete;
    HostileClient& operator=(const HostileClient&) = delete;

    // Takes in what has arrived, greets the connections that have come up.
    void Service();
    // Queues a message on connection i (the stream channel for states, else reliable).
    void Send(std::size_t i, const net::ClientMessage& message);
    // Drops every connection without a word.
    void Vanish();
    // Closes every connection, telling the server.
    void Leave();

    std::vector<Link>& Links() { return links_; }
    int Count(bool Link::*flag) const;
    // Connections closed with this code.
    int ClosedWith(net::ErrorCode code) const;

private:
    void Handle(Link& link, std::span<const std::uint8_t> packet);

    std::unique_ptr<net::Connector> connector_;
    bool greet_;
    std::vector<Link> links_;
};

}  // namespace korvex::test
