#pragma once

#include <enet/enet.h>

#include "core/Result.h"
#include "core/network/ServerAddress.h"

namespace korvex::net {

// ENet set up once per process, before the first host is made.
void EnsureEnet();

// Resolves the host name (a blocking lookup for names that are not addresses).
Result<ENetAddress> ResolveAddress(const ServerAddress& address);
// An ENet address as an IP address and port.
ServerAddress AddressOf(const ENetAddress& address);

}  // namespace korvex::net
