// The example session of docs/protocol.md, decoded with the protocol's own codec: what the
// document shows is what a client and the server send.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "net/protocol/ItemCodec.h"
#include "net/protocol/MessageCodec.h"

namespace korvex {
namespace {

struct ExamplePacket {
    std::string header;  // "client → server, channel 0, reliable: Hello"
    bool fromClient = false;
    std::vector<std::uint8_t> bytes;
};

// Every fenced block of the section "An example session": a header line, then lines of hex
// bytes, each followed by two spaces and what they are.
std::vector<ExamplePacket> ReadExample() {
    // If the document can't be opened the first getline fails and the result is empty, which the
    // test's packet count catches.
    std::ifstream in(std::string(KORVEX_SOURCE_DIR) + "/docs/protocol.md");
    std::vector<ExamplePacket> out;
    std::string line;
    bool inSection = false;
    bool inBlock = false;
    while (std::getline(in, line)) {
        // Any second-level heading ends the section unless it is the wanted one. A "### " heading
        // doesn't match, so subsections stay inside.
        if (line.rfind("## ", 0) == 0) inSection = line == "## An example session";
        if (!inSection) continue;
        if (line.rfind("```", 0) == 0) {
            // Fences alternate between opening and closing. Each opening one adds an empty packet,
            // which the following lines fill through `out.back()`.
            inBlock = !inBlock;
            if (inBlock) out.emplace_back();
            continue;
        }
        if (!inBlock) continue;
        ExamplePacket& p = out.back();
        if (p.header.empty()) {
            p.header = line;
            p.fromClient = line.rfind("client → server", 0) == 0;
            continue;
        }
        // Cutting at the first double space drops the explanation: "0a 1b  two bytes" leaves "0a
        // 1b". A line without a double space is read whole as hex.
        std::istringstream hex(line.substr(0, line.find("  ")));
        std::string byte;
        while (hex >> byte) {
            // stoi would also take a token such as "123", and the cast would keep just 0x23, so
            // the length is checked.
            EXPECT_EQ(byte.size(), 2u) << line;
            p.bytes.push_back(static_cast<std::uint8_t>(std::stoi(byte, nullptr, 16)));
        }
    }
    return out;
}

// Returns a reference into `decoded`, which the caller must keep alive. On failure it reports and
// returns a shared default message, so the test goes on to its field checks instead of reading a
// variant that doesn't hold T.
template <class T, class Variant>
const T& Single(const Result<std::vector<Variant>>& decoded, const ExamplePacket& p) {
    static const T none{};
    if (!decoded) {
        ADD_FAILURE() << p.header << ": " << decoded.error();
        return none;
    }
    // The size is tested first, so `front()` is never called on an empty vector.
    if (decoded->size() != 1 || !std::holds_alternative<T>(decoded->front())) {
        ADD_FAILURE() << p.header << ": not one message of the kind named";
        return none;
    }
    return std::get<T>(decoded->front());
}

// The result lives in the caller's `keep`. The next call with the same `keep` replaces it and ends
// the life of the reference returned before, so a message's fields must be checked before the next
// one is decoded.
template <class T>
const T& Client(const ExamplePacket& p, Result<std::vector<net::ClientMessage>>& keep) {
    EXPECT_TRUE(p.fromClient) << p.header;
    keep = net::DecodeClientPacket(p.bytes);
    return Single<T>(keep, p);
}

// The counterpart for the other direction, with the same rule about `keep`.
template <class T>
const T& Server(const ExamplePacket& p, Result<std::vector<net::ServerMessage>>& keep) {
    EXPECT_FALSE(p.fromClient) << p.header;
    keep = net::DecodeServerPacket(p.bytes);
    return Single<T>(keep, p);
}

// Unpacking lets a block be compared with a plain list of values. The comparison includes the type
// held, so an int32 17 doesn't equal a float 17.
std::vector<NetValue> Values(net::ItemBlock block) {
    std::vector<NetValue> out;
    net::DecodeItems(block, out);
    return out;
}

TEST(ProtocolExample, TheDocumentsSessionDecodesToTheFieldsItNames) {
    const std::vector<ExamplePacket> packets = ReadExample();
    // This has to stop the test on failure, as the lines below index up to packets[8].
    ASSERT_EQ(packets.size(), 9u) << "the example session of docs/protocol.md";
    Result<std::vector<net::ClientMessage>> c = Fail("unread");
    Result<std::vector<net::ServerMessage>> s = Fail("unread");

    const net::Hello& hello = Client<net::Hello>(packets[0], c);
    EXPECT_EQ(hello.gameVersion, "1.0");
    EXPECT_EQ(hello.playerName, "Ann");

    const net::Welcome& welcome = Server<net::Welcome>(packets[1], s);
    EXPECT_EQ(welcome.serverTimeUs, 1234567u);
    EXPECT_EQ(welcome.sendRate, 20);
    EXPECT_EQ(welcome.objectsPerPlayer, 16);
    EXPECT_EQ(welcome.bufferedPerPlayer, 16);

    Client<net::JoinRandom>(packets[2], c);

    const net::Joined& joined = Server<net::Joined>(packets[3], s);
    EXPECT_EQ(joined.roomName, "room-1");
    EXPECT_EQ(joined.localNumber, 2);
    EXPECT_EQ(joined.masterNumber, 1);
    EXPECT_EQ(joined.maxPlayers, 40);
    // With 16 views from 1016 on, this player owns 1016 to 1031. The instantiate request below
    // takes the first of them.
    EXPECT_EQ(joined.firstViewId, 1016u);
    EXPECT_EQ(joined.viewCount, 16);
    EXPECT_EQ(joined.serverTimeUs, 1250000u);
    // Local number 2 is Ann, the name sent in Hello; Bob, number 1, is the master.
    EXPECT_EQ(joined.players, (std::vector<net::PlayerInfo>{{1, "Bob"}, {2, "Ann"}}));

    const net::InstantiateRequest& made = Client<net::InstantiateRequest>(packets[4], c);
    EXPECT_EQ(made.viewId, 1016u);
    EXPECT_EQ(made.spawn.templateName, "6");
    EXPECT_EQ(made.spawn.position, (Vec3{562.5f, 0.6f, 300}));
    EXPECT_EQ(made.spawn.rotation, Quat::Identity());
    EXPECT_EQ(made.spawn.group, 0);
    EXPECT_EQ(made.spawn.sendTime, 1300u);

    const net::RoomMessageRequest& registration = Client<net::RoomMessageRequest>(packets[5], c);
    EXPECT_EQ(registration.viewId, 1u);
    EXPECT_EQ(registration.name, "RPC_AddGameData");
    EXPECT_TRUE(registration.buffered);
    EXPECT_EQ(registration.sendTime, 1301u);
    EXPECT_EQ(Values(registration.args),
              (std::vector<NetValue>{std::int32_t{1016}, std::int32_t{17}}));

    // One list serves both the client's update and the server's bundle, which shows that the items
    // come through unchanged.
    const std::vector<NetValue> carState{std::int32_t{1016},
                                         std::int32_t{0},
                                         std::int32_t{0},
                                         false,
                                         15.0f,
                                         15.0f,
                                         std::string("Ann"),
                                         std::int32_t{17},
                                         Vec3{562.5f, 0.6f, 300.25f},
                                         Vec3{},
                                         Quat::Identity()};
    const net::StateUpdate& state = Client<net::StateUpdate>(packets[6], c);
    // The loop at the end only compares message names, so the channel and reliability are checked
    // for this packet alone.
    EXPECT_EQ(packets[6].header, "client → server, channel 1, unreliable: State");
    EXPECT_EQ(state.viewId, 1016u);
    EXPECT_EQ(state.sendTime, 1350u);
    EXPECT_EQ(Values(state.items), carState);

    const net::StateBundle& bundle = Server<net::StateBundle>(packets[7], s);
    EXPECT_EQ(bundle.serverTimeMs, 1366u);
    ASSERT_EQ(bundle.entries.size(), 1u);
    EXPECT_EQ(bundle.entries[0].viewId, 1016u);
    EXPECT_EQ(bundle.entries[0].sendTime, 1350u);
    // One count byte, four ints at 5 bytes, a bool at 1, two floats at 5, "Ann" at 5, two vectors
    // at 13 and a rotation at 17 make 1 + 20 + 1 + 10 + 5 + 26 + 17 = 80.
    EXPECT_EQ(bundle.entries[0].items.bytes.size(), 80u) << "the length counts the count byte";
    EXPECT_EQ(Values(bundle.entries[0].items), carState);

    const net::RoomMessageRelay& relay = Server<net::RoomMessageRelay>(packets[8], s);
    EXPECT_EQ(relay.viewId, 1u);
    // The sender is the local number from Joined, while view, name, stamp and arguments repeat the
    // request in packets[5].
    EXPECT_EQ(relay.sender, 2);
    EXPECT_EQ(relay.name, "RPC_AddGameData");
    EXPECT_EQ(relay.sendTime, 1301u);
    EXPECT_EQ(Values(relay.args), (std::vector<NetValue>{std::int32_t{1016}, std::int32_t{17}}));

    // The headers name the message each block holds.
    const char* names[] = {"Hello",  "Welcome",     "JoinRandom",
                           "Joined", "Instantiate", "RoomMessage",
                           "State",  "StateBundle", "RoomMessageRelay"};
    for (std::size_t i = 0; i < packets.size(); ++i) {
        const std::string& h = packets[i].header;
        // The last ": " is the one before the name: "client → server, channel 1, unreliable:
        // State" gives "State".
        EXPECT_EQ(h.substr(h.rfind(": ") + 2), names[i]);
    }
}

}  // namespace
}  // namespace korvex
