/*
 * Sets ENet up for the process and converts between the program's addresses and ENet's IPv4 ones.
 */
#include "net/transport/enet/EnetSetup.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace korvex::net {

void EnsureEnet() {
    static std::once_flag once;
    // Threads that arrive together wait here until the first has finished, so none goes on with
    // ENet half set up.
    std::call_once(once, [] {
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

ServerAddress AddressOf(const ENetAddress& address) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr in{};
    // ENet keeps the host in network byte order, as in_addr does, so no swap is needed; the port
    // is in host order.
    in.s_addr = address.host;
    inet_ntop(AF_INET, &in, text, sizeof text);
    return ServerAddress{text, address.port};
}

}  // namespace korvex::net
