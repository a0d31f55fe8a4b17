/*
 * Runs one ENet host and shows its peers as links, for listener and connector alike. Adopt must
 * come first: until then Poll finds nothing and Flush and Wait return at once. links_ matches the
 * host's peer array index by index, which is how LinkOf finds the link of a peer. Poll drives
 * ENet, turns its events into LinkEvents and keeps the last received packet until it is called
 * again.
 */
#include "net/transport/enet/EnetEndpoint.h"

#include <enet/time.h>

#include "net/transport/enet/EnetSetup.h"

namespace korvex::net {

void EnetLink::Send(Channel channel, std::span<const std::uint8_t> bytes, bool reliable) {
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr) return;
    // ENet takes over the packet only when the send succeeds; otherwise it is still ours to free.
    if (enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
}

void EnetLink::Close(std::uint32_t code) {
    enet_peer_disconnect_later(peer, code);
}

void EnetLink::CloseNow(std::uint32_t code) {
    enet_peer_disconnect_now(peer, code);
}

void EnetLink::Drop() {
    enet_peer_reset(peer);
}

std::int64_t EnetLink::SilentForMs() const {
    // The macro copes with ENet's 32-bit millisecond clock wrapping round. serviceTime is the
    // host's time when it was last serviced, so the result grows only as Poll runs.
    return ENET_TIME_DIFFERENCE(peer->host->serviceTime, peer->lastReceiveTime);
}

Endpoint& EnetLink::Owner() const {
    return owner->Self();
}

EnetEndpoint::~EnetEndpoint() {
    // ENet handed this packet over with its event, so destroying the host would not free it.
    if (received_ != nullptr) enet_packet_destroy(received_);
    if (host_ != nullptr) enet_host_destroy(host_);
}

void EnetEndpoint::Adopt(ENetHost* host, Endpoint& self) {
    host_ = host;
    self_ = &self;
    // Sized once for all the peers and not grown later, so pointers to links stay valid as long as
    // the endpoint does. links_[2] stands for peers[2] through every connection that peer carries.
    links_.assign(host->peerCount, EnetLink{});
    for (std::size_t i = 0; i < host->peerCount; ++i) {
        links_[i].peer = &host->peers[i];
        links_[i].owner = this;
    }
}

bool EnetEndpoint::Poll(LinkEvent& event) {
    // Ends the life of the previous event's packet, even when this call finds no new event.
    if (received_ != nullptr) {
        enet_packet_destroy(received_);
        received_ = nullptr;
    }
    if (host_ == nullptr) return false;
    ENetEvent e;
    // A timeout of 0 makes this return at once; an error gives a negative result and ends the loop
    // like an empty queue.
    while (enet_host_service(host_, &e, 0) > 0) {
        EnetLink& link = LinkOf(e.peer);
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT:
                link.address = AddressOf(e.peer->address);
                // Set only through ReadyConnectedLinks; a connector leaves it 0 and keeps the
                // timeout that Connect gave the peer.
                if (silentLimitMs_ > 0) {
                    const auto limit = static_cast<enet_uint32>(silentLimitMs_);
                    enet_peer_timeout(e.peer, 0, limit, limit);
                    // No slowing of the stream when round trips vary: state is small and
                    // always wanted.
                    enet_peer_throttle_configure(e.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                                 ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
                }
                event = LinkEvent{
                    LinkEvent::Kind::Connected, &link, e.data, {}, kControlChannel, false};
                return true;
            case ENET_EVENT_TYPE_RECEIVE:
                received_ = e.packet;
                event = LinkEvent{LinkEvent::Kind::Received,
                                  &link,
                                  0,
                                  {e.packet->data, e.packet->dataLength},
                                  static_cast<Channel>(e.channelID),
                                  (e.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0};
                return true;
            case ENET_EVENT_TYPE_DISCONNECT:
                event =
                    LinkEvent{LinkEvent::Kind::Closed, &link, e.data, {}, kControlChannel, false};
                return true;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    return false;
}

void EnetEndpoint::SendToEach(std::span<Link* const> links, Channel channel,
                              std::span<const std::uint8_t> bytes, bool reliable) {
    // One packet for them all: ENet counts its references and frees it after the last send.
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr) return;
    // The cast requires links of an ENet endpoint. A peer that refuses the packet adds no
    // reference: with three links and one refusal the count is 2.
    for (Link* link : links)
        enet_peer_send(static_cast<EnetLink*>(link)->peer, channel, packet);
    // No peer took it, or there were no links, so ENet will never free it.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void EnetEndpoint::Flush() {
    if (host_ != nullptr) enet_host_flush(host_);
}

void EnetEndpoint::Wait(int timeoutMs) {
    if (host_ == nullptr) return;
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    enet_socket_wait(host_->socket, &condition, static_cast<enet_uint32>(timeoutMs));
}

int EnetEndpoint::WaitHandle() const {
    return host_ != nullptr ? static_cast<int>(host_->socket) : -1;
}

}  // namespace korvex::net
