#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "net/transport/Transport.h"

namespace korvex::net {

// A browser's links to room servers: WebSockets through the browser's own (emscripten's
// websocket API), speaking the room service's WebSocket contract (docs/protocol.md,
// Transport): ws://HOST:PORT/room (wss:// on a page served over https) with the subprotocol
// "korvex", the connection word as the first message, then one binary message a packet, its
// channel in front. The browser delivers its socket events between frames; they wait here for
// Poll. Everything is reliable and ordered; a state packet is left out while the socket has
// more than kStateBacklogBytes waiting, as a datagram lost on the way would be.
class BrowserConnector final : public Connector {
public:
    static constexpr std::uint64_t kStateBacklogBytes = 64 * 1024;

    explicit BrowserConnector(const ConnectorSettings& settings);
    ~BrowserConnector() override;
    BrowserConnector(const BrowserConnector&) = delete;
    BrowserConnector& operator=(const BrowserConnector&) = delete;

    Result<Link*> Connect(const ServerAddress& address, std::uint32_t word,
                          int timeoutMs) override;
    bool Poll(LinkEvent& event) override;
    void SendToEach(std::span<Link* const> links, Channel channel,
                    std::span<const std::uint8_t> packet, bool reliable) override;
    void Flush() override {}
    void Wait(int) override {}
    int WaitHandle() const override { return -1; }
    std::uint32_t BytesSent() const override { return bytesSent_; }
    std::uint32_t BytesReceived() const override { return bytesReceived_; }

    // The page's address of a server's room socket ("ws://127.0.0.1:47800/room").
    static std::string RoomUrl(const ServerAddress& address, bool secure);

private:
    class SocketLink;
    struct Callbacks;  // the socket's event handlers (BrowserConnector.cpp)
    struct Pending {
        LinkEvent event;
        std::vector<std::uint8_t> bytes;  // a received packet
    };

    void Report(SocketLink& link, LinkEvent::Kind kind, std::uint32_t data = 0,
                std::vector<std::uint8_t> bytes = {}, Channel channel = kControlChannel);
    // Ends a link: no further event of its socket is heard.
    void Release(SocketLink& link, bool tellServer);
    void CheckTimeouts();

    ConnectorSettings settings_;
    std::vector<std::unique_ptr<SocketLink>> links_;
    std::deque<Pending> events_;
    std::vector<std::uint8_t> polled_;  // the packet of the last event Poll gave
    std::uint32_t bytesSent_ = 0;
    std::uint32_t bytesReceived_ = 0;
};

}  // namespace korvex::net
