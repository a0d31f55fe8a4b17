// Feeds arbitrary bytes to the room protocol's decoders: the server's, for what clients send,
// and the client's, for what servers send. Beyond not crashing, whatever a decoder accepts
// must encode back to the very same bytes, items included, and every refusal must say why.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "net/protocol/ItemCodec.h"
#include "net/protocol/MessageCodec.h"
#include "net/protocol/Protocol.h"

namespace {

using namespace korvex;
using namespace korvex::net;

void CheckItems(ItemBlock block, std::size_t maxCount, std::size_t maxBytes) {
    std::vector<NetValue> values;
    DecodeItems(block, values);
    if (values.size() != block.Count()) std::abort();
    std::vector<std::uint8_t> again;
    if (!EncodeItems(values, maxCount, maxBytes, again)) std::abort();
    if (!std::equal(again.begin(), again.end(), block.bytes.begin(), block.bytes.end()))
        std::abort();
}

template <class Message, class Decode>
void Check(std::span<const std::uint8_t> bytes, Decode decode) {
    const auto result = decode(bytes);
    if (!result.ok()) {
        if (result.error().empty()) std::abort();
        return;
    }
    std::vector<std::uint8_t> again;
    BeginPacket(again);
    for (const Message& m : *result) {
        AppendMessage(again, m);
        std::visit(
            [](const auto& x) {
                if constexpr (requires { x.args; }) CheckItems(x.args, kMaxArgs, kMaxArgsBytes);
                if constexpr (requires { x.items; })
                    CheckItems(x.items, kMaxStateItems, kMaxStateBytes);
                if constexpr (requires { x.entries; }) {
                    for (const StateEntry& e : x.entries)
                        CheckItems(e.items, kMaxStateItems, kMaxStateBytes);
                }
            },
            m);
    }
    if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    Check<ClientMessage>(bytes, DecodeClientPacket);
    Check<ServerMessage>(bytes, DecodeServerPacket);
    return 0;
}
