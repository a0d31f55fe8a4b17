/*
 * Wraps ENet start-up, address handling and sending, plus a steady clock and a sleep. Of these
 * only ResolveAddress starts ENet itself, so other code must call EnsureEnet before making a host.
 */
#include "net/transport/Enet.h"

#include <arpa/inet.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace korvex::net {

void EnsureEnet() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Concurrent first callers wait here until one has finished; a failure ends the process,
        // so callers need no error path.
        if (enet_initialize() != 0) {
            std::fprintf(stderr, "korvex: ENet could not be initialised\n");
            std::abort();
        }
    });
}

Result<ENetAddress> ResolveAddress(const ServerAddress& address) {
    EnsureEnet();
    ENetAddress out{};
    if (enet_address_set_host(&out, address.host.c_str()) != 0)
        return Fail("cannot resolve \"" + address.host + "\"");
    out.port = address.port;
    return out;
}

std::string FormatAddress(const ENetAddress& address) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr in{};
    // ENet keeps the host in network byte order, as inet_ntop expects, but the port in host order.
    in.s_addr = address.host;
    inet_ntop(AF_INET, &in, text, sizeof text);
    return std::string(text) + ":" + std::to_string(address.port);
}

ENetAddress BoundAddress(const ENetHost& host) {
    // The host's own record is the answer if the socket cannot be asked.
    ENetAddress out = host.address;
    enet_socket_get_address(host.socket, &out);
    return out;
}

void SendPacket(ENetPeer& peer, std::uint8_t channel, std::span<const std::uint8_t> bytes,
                bool reliable) {
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet == nullptr) return;
    // A refused packet still belongs to the caller and would leak if not destroyed.
    if (enet_peer_send(&peer, channel, packet) != 0) enet_packet_destroy(packet);
}

std::int64_t SteadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepMicros(std::int64_t micros) {
    if (micros <= 0) return;
    // 2,500,000 microseconds become 2 s and 500,000,000 ns; the remainder keeps the nanoseconds
    // below one second.
    timespec ts{static_cast<time_t>(micros / 1'000'000),
                static_cast<long>((micros % 1'000'000) * 1000)};
    nanosleep(&ts, nullptr);
}

}  // namespace korvex::net
