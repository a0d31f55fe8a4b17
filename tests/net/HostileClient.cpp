#include "HostileClient.h"

#include <stdexcept>

#include "net/protocol/MessageCodec.h"
#include "net/transport/Enet.h"

namespace korvex::test {

HostileClient::HostileClient(const std::string& from, std::uint16_t serverPort, int connections,
                             bool greet)
    : greet_(greet), links_(static_cast<std::size_t>(connections)) {
    net::EnsureEnet();
    ENetAddress local{};
    enet_address_set_host_ip(&local, from.c_str());
    local.port = 0;
    host_ = enet_host_create(&local, links_.size(), net::kChannelCount, 0, 0);
    if (host_ == nullptr) throw std::runtime_error("cannot bind " + from);
    ENetAddress server{};
    enet_address_set_host_ip(&server, "127.0.0.1");
    server.port = serverPort;
    for (Link& link : links_) {
        link.peer = enet_host_connect(host_, &server, net::kChannelCount, net::kConnectMagic);
        if (link.peer == nullptr) throw std::runtime_error("no ENet peer free");
        link.peer->data = &link;
    }
    enet_host_flush(host_);
}

HostileClient::~HostileClient() {
    if (host_ != nullptr) enet_host_destroy(host_);
}

void HostileClient::Send(std::size_t i, const net::ClientMessage& message) {
    Link& link = links_.at(i);
    if (!link.connected || link.closed) return;
    std::vector<std::uint8_t> packet;
    net::BeginPacket(packet);
    net::AppendMessage(packet, message);
    const bool state = std::holds_alternative<net::StateUpdate>(message);
    net::SendPacket(*link.peer, state ? net::kStreamChannel : net::kControlChannel, packet, !state);
    enet_host_flush(host_);
}

void HostileClient::Vanish() {
    for (Link& link : links_) {
        if (!link.closed) enet_peer_reset(link.peer);
        link.closed = true;
    }
}

void HostileClient::Leave() {
    for (Link& link : links_) {
        if (!link.closed) enet_peer_disconnect_now(link.peer, 0);
        link.closed = true;
    }
}

void HostileClient::Service() {
    ENetEvent event;
    while (enet_host_service(host_, &event, 0) > 0) {
        auto* link = static_cast<Link*>(event.peer->data);
        if (link == nullptr) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            continue;
        }
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                link->connected = true;
                if (greet_) Send(static_cast<std::size_t>(link - links_.data()), net::Hello{"1.0", "flood"});
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                Handle(*link, {event.packet->data, event.packet->dataLength});
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                link->closed = true;
                link->closeCode = event.data;
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    enet_host_flush(host_);
}

void HostileClient::Handle(Link& link, std::span<const std::uint8_t> packet) {
    Result<std::vector<net::ServerMessage>> messages = net::DecodeServerPacket(packet);
    if (!messages) return;
    for (const net::ServerMessage& m : *messages) {
        if (std::holds_alternative<net::Welcome>(m)) link.greeted = true;
        if (const auto* e = std::get_if<net::ServerError>(&m)) link.errors.push_back(*e);
        if (const auto* r = std::get_if<net::Redirect>(&m)) link.redirects.push_back(*r);
        if (std::holds_alternative<net::JoinFailed>(m)) ++link.joinFailed;
    }
}

int HostileClient::Count(bool Link::*flag) const {
    int n = 0;
    for (const Link& link : links_)
        n += link.*flag ? 1 : 0;
    return n;
}

int HostileClient::ClosedWith(net::ErrorCode code) const {
    int n = 0;
    for (const Link& link : links_)
        n += link.closed && link.closeCode == static_cast<std::uint32_t>(code) ? 1 : 0;
    return n;
}

}  // namespace korvex::test
