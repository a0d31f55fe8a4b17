#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/Result.h"
#include "net/protocol/ClientMessages.h"
#include "net/protocol/ServerMessages.h"
#include "net/protocol/WireWriter.h"

namespace korvex::net {

// A packet is the version byte and one or more messages; a message is its type byte, the
// 16-bit length of its body and the body (docs/protocol.md).

// Clears `out` and writes the version byte.
void BeginPacket(std::vector<std::uint8_t>& out);
void AppendMessage(std::vector<std::uint8_t>& out, const ClientMessage& message);
void AppendMessage(std::vector<std::uint8_t>& out, const ServerMessage& message);

// For messages built piece by piece: writes the type and a length to patch, returns where.
std::size_t BeginMessage(WireWriter& w, MessageType type);
void EndMessage(WireWriter& w, std::size_t begin);
// One entry of a state bundle, after BeginMessage(StateBundle) and the bundle's time.
void AppendStateEntry(WireWriter& w, std::uint32_t viewId, std::uint32_t sendTime, ItemBlock items);
inline constexpr std::size_t kStateEntryOverhead = 10;  // view ID, send time, length

// Every check of docs/protocol.md: version, lengths, types, limits, clean texts. The messages
// point into `packet` (their item blocks), which must outlive them.
Result<std::vector<ClientMessage>> DecodeClientPacket(std::span<const std::uint8_t> packet);
Result<std::vector<ServerMessage>> DecodeServerPacket(std::span<const std::uint8_t> packet);

}  // namespace korvex::net
