#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <vector>

#include "net/transport/Transport.h"

namespace korvex::net {

class EnetEndpoint;

// A link is one of the host's ENet peers.
class EnetLink final : public Link {
public:
    void Send(Channel channel, std::span<const std::uint8_t> packet, bool reliable) override;
    void Close(std::uint32_t code) override;
    void CloseNow(std::uint32_t code) override;
    void Drop() override;
    const ServerAddress& Peer() const override { return address; }
    std::int64_t SilentForMs() const override;
    Endpoint& Owner() const override;

    ENetPeer* peer = nullptr;
    ServerAddress address;
    EnetEndpoint* owner = nullptr;
};

// One ENet host and its peers as links: what a listener and a connector share.
class EnetEndpoint {
public:
    EnetEndpoint() = default;
    ~EnetEndpoint();
    EnetEndpoint(const EnetEndpoint&) = delete;
    EnetEndpoint& operator=(const EnetEndpoint&) = delete;

    // Takes a host made for the endpoint; `self` is the endpoint its links name as owner.
    void Adopt(ENetHost* host, Endpoint& self);
    ENetHost* Host() const { return host_; }
    EnetLink& LinkOf(ENetPeer* peer) {
        return links_[static_cast<std::size_t>(peer - host_->peers)];
    }

    // A server's links: each, as it comes up, times out after this long and sends unthrottled.
    void ReadyConnectedLinks(int silentLimitMs) { silentLimitMs_ = silentLimitMs; }

    // Endpoint's operations.
    bool Poll(LinkEvent& event);
    void SendToEach(std::span<Link* const> links, Channel channel,
                    std::span<const std::uint8_t> packet, bool reliable);
    void Flush();
    void Wait(int timeoutMs);
    int WaitHandle() const;
    std::uint32_t BytesSent() const { return host_ != nullptr ? host_->totalSentData : 0; }
    std::uint32_t BytesReceived() const { return host_ != nullptr ? host_->totalReceivedData : 0; }
    Endpoint& Self() const { return *self_; }

private:
    ENetHost* host_ = nullptr;
    Endpoint* self_ = nullptr;
    std::vector<EnetLink> links_;
    ENetPacket* received_ = nullptr;  // the packet of the last Received event
    int silentLimitMs_ = 0;
};

// A listener or a connector on one ENet host: the endpoint's side of either.
template <class Kind>
class EnetEndpointOf : public Kind {
public:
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

protected:
    EnetEndpoint host_;
};

}  // namespace korvex::net
