/*
 * Makes a client's links over ENet, all from one UDP host that the first successful setup in
 * Connect creates and later calls share.
 */
#include "net/transport/enet/EnetConnector.h"

#include "net/transport/enet/EnetSetup.h"

namespace korvex::net {

Result<Link*> EnetConnector::Connect(const ServerAddress& address, std::uint32_t word,
                                     int timeoutMs) {
    // Comes first also because it sets ENet up, which must happen before a host is created.
    Result<ENetAddress> target = ResolveAddress(address);
    if (!target) return target.failure();
    if (host_.Host() == nullptr) {
        // The port stays 0, so the system picks one even when the local address is given.
        ENetAddress local{};
        const bool bind = !settings_.localAddress.empty();
        if (bind && enet_address_set_host_ip(&local, settings_.localAddress.c_str()) != 0)
            return Fail("\"" + settings_.localAddress + "\" is not an IPv4 address");
        ENetHost* host =
            enet_host_create(bind ? &local : nullptr, static_cast<std::size_t>(settings_.maxLinks),
                             kChannelCount, 0, 0);
        if (host == nullptr) return Fail("cannot open a UDP socket");
        host->maximumPacketSize = settings_.maxPacketBytes;
        host_.Adopt(host, *this);
    }
    ENetPeer* peer = enet_host_connect(host_.Host(), &*target, kChannelCount, word);
    if (peer == nullptr) return Fail("no connection slot free");
    const auto timeout = static_cast<enet_uint32>(timeoutMs);
    // Minimum and maximum are equal, so a reliable packet unanswered for timeoutMs ends the link
    // whatever the round trip time.
    enet_peer_timeout(peer, 0, timeout, timeout);
    EnetLink& link = host_.LinkOf(peer);
    link.address = AddressOf(*target);
    link.user = nullptr;
    // Sends the handshake now instead of leaving it to the next Poll.
    host_.Flush();
    return &link;
}

}  // namespace korvex::net
