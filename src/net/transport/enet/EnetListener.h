#pragma once

#include "net/transport/Transport.h"
#include "net/transport/enet/EnetEndpoint.h"

namespace korvex::net {

// ENet over UDP, a server's side.
class EnetListener final : public Listener {
public:
    Result<void> Listen(const ListenerSettings& settings) override;
    ServerAddress Bound() const override;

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
    EnetEndpoint host_;
};

}  // namespace korvex::net
