/*
 * Opens a server's ENet host on its address and hands it to the shared endpoint, which does the
 * rest.
 */
#include "net/transport/enet/EnetListener.h"

#include <algorithm>

#include "net/transport/enet/EnetSetup.h"

namespace korvex::net {

namespace {
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;
// ENet's most peers on one host.
constexpr int kMostPeers = 4095;
}  // namespace

Result<void> EnetListener::Listen(const ListenerSettings& settings) {
    // Listening already: the first settings stay in force and the new ones are ignored.
    if (host_.Host() != nullptr) return Ok();
    EnsureEnet();
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, settings.bindAddress.c_str()) != 0)
        return Fail("\"" + settings.bindAddress + "\" is not an IPv4 address");
    address.port = settings.port;
    // The clamp keeps the count within what ENet accepts: 5000 becomes 4095, and 0 becomes 1.
    ENetHost* host = enet_host_create(
        &address, static_cast<std::size_t>(std::clamp(settings.maxLinks, 1, kMostPeers)),
        kChannelCount, 0, 0);
    if (host == nullptr)
        return Fail("cannot listen on " + settings.bindAddress + ":" +
                    std::to_string(settings.port) + " (in use, or not an address of this host)");
    host->maximumPacketSize = settings.maxPacketBytes;
    // Limits, for each peer, the received bytes that wait to be polled, so one sender cannot fill
    // the memory.
    host->maximumWaitingData = 256 * 1024;
    // Peers being made from one address count too, so a flood of handshakes that are never
    // finished holds no more than a few.
    host->duplicatePeers =
        static_cast<std::size_t>(std::clamp(settings.maxLinksPerAddress, 1, kMostPeers));
    // The system may grant less than this; the results are not looked at, so the listener runs
    // with what it gets.
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
    host_.Adopt(host, *this);
    host_.ReadyConnectedLinks(settings.silentLimitMs);
    return Ok();
}

ServerAddress EnetListener::Bound() const {
    ENetHost* host = host_.Host();
    if (host == nullptr) return {};
    ENetAddress out = host->address;
    // Asks the socket itself, because with port 0 only the system knows which port was chosen.
    enet_socket_get_address(host->socket, &out);
    return AddressOf(out);
}

}  // namespace korvex::net
