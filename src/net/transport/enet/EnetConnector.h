#pragma once

#include "net/transport/Transport.h"
#include "net/transport/enet/EnetEndpoint.h"

namespace korvex::net {

// ENet over UDP, a client's side: one socket, its peers the links.
class EnetConnector final : public Connector {
public:
    explicit EnetConnector(ConnectorSettings settings) : settings_(std::move(settings)) {}

    Result<Link*> Connect(const ServerAddress& address, std::uint32_t word, int timeoutMs) override;

    bool Poll(LinkEvent& event) override { return host_.Poll(event); }
    void SendToEach(std::span<Link* const> links, Channel channel,
                    std::span<const std::uint8_t> packet, bool reliable) override {
        host_.SendToEach(links, channel, packet, reliable);
    }
    void Flush() override { host_.Flush(); }
    void Wait(int timeoutMs) override { host_.Wait(timeoutMs); }
    int WaitHandle() const override { return host_.WaitHandle(); }
    std::uint32_t BytesSent() const override { return host_.BytesSent(); }
    std::uint32_t BytesReceived() const override { return host_.BytesReceived(); }

private:
    ConnectorSettings settings_;
    EnetEndpoint host_;
};

}  // namespace korvex::net
