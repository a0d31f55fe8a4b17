#pragma once

#include <enet/enet.h>
#include <enet/time.h>

#include <cstdint>
#include <span>
#include <string>

#include "core/Result.h"
#include "core/network/ServerAddress.h"

namespace korvex::net {

// ENet set up once per process, before the first host is made.
void EnsureEnet();

// Resolves the host name (a blocking lookup for names that are not addresses).
Result<ENetAddress> ResolveAddress(const ServerAddress& address);
std::string FormatAddress(const ENetAddress& address);
// The address a host's socket is bound to (the port the system chose for port 0).
ENetAddress BoundAddress(const ENetHost& host);

// Hands a packet to ENet for this peer; ENet owns it from then on.
void SendPacket(ENetPeer& peer, std::uint8_t channel, std::span<const std::uint8_t> bytes,
                bool reliable);

// Microseconds on the steady clock of this machine.
std::int64_t SteadyMicros();
void SleepMicros(std::int64_t micros);

}  // namespace korvex::net
