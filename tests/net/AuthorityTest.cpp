// The server trusts no client: senders, owners, sizes, rates and caps.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

#include "NetHarness.h"
#include "net/protocol/ItemCodec.h"
#include "net/protocol/MessageCodec.h"

namespace korvex {
namespace {

using test::Game;
using test::Network;
using test::RawClient;

// Two games in a room with a car streaming, and the means to check they are still served.
struct Victims {
    // Declared before the references, because members are initialised in this order and both games
    // are created by and belong to the network.
    Network net;
    Game& a = net.AddGame();
    Game& b = net.AddGame();
    int carA = 0;

    Victims() {
        EXPECT_TRUE(net.JoinAll());
        carA = (*a.Room().Instantiate("probe", {}, Quat::Identity()))
                   ->GetComponent<NetworkView>()
                   ->ViewId();
        // Waits for B's copy of the car, so that a test can use ProbeOf(carA) on either side from
        // its first line.
        EXPECT_TRUE(net.PumpUntil([&] { return b.ProbeOf(carA) != nullptr; }));
    }
    // Adds a bare protocol client, which sends what a test tells it to without the checks of the
    // game's own client. The greeting has to be finished before the join request goes out, and the
    // client is returned only once it is in a room. Callers keep references and pointers to
    // earlier clients while adding more, so the network must not move them.
    RawClient& JoinRaw() {
        RawClient& c = net.AddRaw();
        EXPECT_TRUE(net.PumpUntil([&] { return c.Greeted(); }));
        c.connection.Send(net::JoinRandom{});
        c.connection.Flush();
        EXPECT_TRUE(net.PumpUntil([&] { return c.InRoom(); }));
        return c;
    }
    // A message from A reaches B, and A's car's state keeps reaching B.
    void ExpectServed() {
        // Exactly one new message must arrive, so B must not be due any other message when this is
        // called.
        const std::size_t before = b.manager->messages.size();
        ASSERT_TRUE(a.managerView->Send("RPC_StillThere", MessageTarget::All));
        const int states = b.ProbeOf(carA)->statesRead;
        EXPECT_TRUE(net.PumpUntil([&] {
            return b.manager->messages.size() == before + 1 &&
                   b.ProbeOf(carA)->statesRead >= states + 2;
        }));
        EXPECT_TRUE(a.Room().InRoom());
        EXPECT_TRUE(b.Room().InRoom());
    }
};

// Encodes a well-formed client message as a complete packet, giving the tests bytes they can
// damage or send in the wrong way.
std::vector<std::uint8_t> Packet(const net::ClientMessage& m) {
    std::vector<std::uint8_t> out;
    net::BeginPacket(out);
    net::AppendMessage(out, m);
    return out;
}

std::vector<std::uint8_t> Items(const std::vector<NetValue>& values) {
    std::vector<std::uint8_t> out;
    // The limit of 4096 bytes is looser than the server's 512 for a state, so a state that is too
    // big can still be built here.
    EXPECT_TRUE(net::EncodeItems(values, 64, 4096, out));
    return out;
}

TEST(Authority, StateOrMessagesThroughAnotherPlayersObjectCloseTheConnection) {
    Victims v;
    RawClient& thief = v.JoinRaw();
    // The items are well formed, so ownership is the only ground for refusal. The string "x"
    // differs from the car's own label "probe", which lets the last check tell whether this state
    // got through.
    const std::vector<std::uint8_t> items = Items({std::int32_t{1}, std::string("x"), Vec3{}});
    thief.connection.Send(net::StateUpdate{static_cast<std::uint32_t>(v.carA), 0, {items}});
    thief.connection.Flush();
    ASSERT_TRUE(v.net.PumpUntil([&] { return thief.log.closed; }));
    EXPECT_EQ(thief.log.closeReason,
              "state for view " + std::to_string(v.carA) + ", which belongs to player 1");
    ASSERT_EQ(thief.log.errors.size(), 1u);
    // The error arrives before the connection closes and carries the id of the view concerned as
    // its detail.
    EXPECT_EQ(thief.log.errors[0].code, net::ErrorCode::NotOwner);
    EXPECT_EQ(thief.log.errors[0].detail, static_cast<std::uint32_t>(v.carA));

    // The same rule for a message instead of a state. It takes a new client, because the first
    // one's connection is gone.
    RawClient& forger = v.JoinRaw();
    forger.connection.Send(net::RoomMessageRequest{
        static_cast<std::uint32_t>(v.carA), "RPC_PlayerDeath", false, 0, {Items({0.f, 0.f})}});
    forger.connection.Flush();
    ASSERT_TRUE(v.net.PumpUntil([&] { return forger.log.closed; }));
    EXPECT_EQ(forger.log.closeReason, "view " + std::to_string(v.carA) + " belongs to player 1");
    EXPECT_EQ(forger.log.errors.at(0).detail, static_cast<std::uint32_t>(v.carA));
    EXPECT_TRUE(v.a.ProbeOf(v.carA)->messages.empty());
    v.ExpectServed();
    // The thief's state never replaced the owner's.
    EXPECT_EQ(v.b.ProbeOf(v.carA)->label, "probe");
}

TEST(Authority, TheServerStampsTheSenderAndRefusesMessagesOnlyItSends) {
    Victims v;
    RawClient& raw = v.JoinRaw();
    // A client cannot claim to be someone else: the message has no sender field, and the
    // relay message that has one is the server's alone.
    std::vector<std::uint8_t> packet;
    net::BeginPacket(packet);
    net::AppendMessage(packet, net::ServerMessage{net::RoomMessageRelay{
                                   1, 1, "RPC_AddGameData", 0, {Items({std::int32_t{5}, 0})}}});
    // Goes out as raw bytes because the packet holds a server message, which a client would not
    // normally send.
    raw.connection.SendRaw(packet, net::kControlChannel, true);
    raw.connection.Flush();
    ASSERT_TRUE(v.net.PumpUntil([&] { return raw.log.closed; }));
    EXPECT_NE(raw.log.closeReason.find("is not one a client sends"), std::string::npos);

    RawClient& other = v.JoinRaw();
    other.connection.Send(net::RoomMessageRequest{
        1, "RPC_AddGameData", false, 0, {Items({std::int32_t{v.carA}, 0})}});
    other.connection.Flush();
    // A count of one also shows that the forged relay above never reached B.
    ASSERT_TRUE(v.net.PumpUntil([&] { return v.b.manager->messages.size() == 1; }));
    // The request names no sender, so the number B sees is the one the server gave this client on
    // joining.
    EXPECT_EQ(v.b.manager->messages[0].info.sender, other.log.joined[0].localNumber);
    v.ExpectServed();
}

// One damaged or misused packet and the answer expected for it. The code and detail default to the
// usual violation and 0, so a case gives them only when it needs to; the oversized packet repeats
// the default code just to reach the detail after it.
struct BadPacket {
    const char* name;
    std::vector<std::uint8_t> bytes;
    net::Channel channel;
    bool reliable;
    const char* reason;  // part of the reason the server gives
    net::ErrorCode code = net::ErrorCode::ProtocolViolation;
    std::uint32_t detail = 0;
};

std::vector<BadPacket> BadPackets() {
    std::vector<std::uint8_t> message = Packet(net::RoomMessageRequest{
        1, "RPC_Hello", false, 0, {Items({std::int32_t{1}, std::string("abc")})}});
    std::vector<std::uint8_t> truncated(message.begin(), message.end() - 1);
    std::vector<std::uint8_t> longBody = message;  // two bytes too many inside the body
    longBody.insert(longBody.end(), {0, 0});
    // This byte holds the length of the body. Raising it by the two bytes added keeps the packet
    // consistent, so the surplus is found only when the message itself has been read.
    longBody[2] = static_cast<std::uint8_t>(longBody[2] + 2);
    std::vector<std::uint8_t> otherVersion = message;
    otherVersion[0] = 2;
    std::vector<std::uint8_t> garbage(300);
    // The fixed seed yields the same bytes on every run, which the expected reason depends on.
    std::mt19937 random(7);
    for (auto& b : garbage)
        b = static_cast<std::uint8_t>(random());
    // With the right version in front, the garbage gets past the version check and reaches the
    // message decoder.
    garbage[0] = net::kProtocolVersion;
    garbage[1] = 0x06;
    std::vector<std::uint8_t> oversized(5000, 0);
    oversized[0] = net::kProtocolVersion;
    // Three strings of 250 bytes make 750 before any overhead, well over the 512 allowed.
    std::vector<std::uint8_t> bigState = Packet(net::StateUpdate{
        1000, 0, {Items({std::string(250, 'a'), std::string(250, 'b'), std::string(250, 'c')})}});
    std::vector<std::uint8_t> nan = Packet(net::StateUpdate{1000, 0, {Items({std::int32_t{1}})}});
    // Turn the int item into a float holding NaN bits.
    nan[nan.size() - 5] = 2;
    // Four bytes of 0xFF set every exponent bit and a non-zero fraction, which is NaN in either
    // byte order.
    for (int i = 1; i <= 4; ++i)
        nan[nan.size() - i] = 0xFF;
    std::vector<std::uint8_t> badName =
        Packet(net::RoomMessageRequest{1, "RPC Hello", false, 0, {Items({})}});
    // The last three packets are intact and wrong only in use: sent unreliably, on the wrong
    // channel, or as a second greeting after the one JoinRaw waited for.
    return {
        {"truncated", truncated, net::kControlChannel, true, "truncated"},
        {"long body", longBody, net::kControlChannel, true, "2 bytes after the message"},
        {"other version", otherVersion, net::kControlChannel, true, "protocol version 2",
         net::ErrorCode::UnsupportedProtocol, 2},
        {"garbage", garbage, net::kControlChannel, true, "truncated"},
        {"empty", {}, net::kControlChannel, true, "empty packet"},
        {"oversized", oversized, net::kControlChannel, true, "a packet of 5000 bytes",
         net::ErrorCode::ProtocolViolation, 5000},
        {"state too big", bigState, net::kStreamChannel, false, "bytes of items, at most 512"},
        {"not finite", nan, net::kStreamChannel, false, "not finite"},
        {"bad name", badName, net::kControlChannel, true, "printable ASCII"},
        {"unreliable control", message, net::kControlChannel, false, "sent reliably"},
        {"state on control", Packet(net::StateUpdate{1000, 0, {Items({})}}), net::kControlChannel,
         true, "travel on the stream channel"},
        {"greeting twice", Packet(net::Hello{"1.0", "again"}), net::kControlChannel, true,
         "greets once"},
    };
}

TEST(Authority, BrokenPacketsCloseOnlyTheSendersConnectionWithAReason) {
    Victims v;
    const std::vector<BadPacket> cases = BadPackets();
    std::vector<RawClient*> senders;
    // Every case gets a client of its own, since each packet is expected to cost its sender the
    // connection. All of them are sent before any result is awaited, so the failures overlap on
    // the server.
    for (const BadPacket& p : cases) {
        RawClient& c = v.JoinRaw();
        c.connection.SendRaw(p.bytes, p.channel, p.reliable);
        c.connection.Flush();
        senders.push_back(&c);
    }
    ASSERT_TRUE(v.net.PumpUntil([&] {
        for (RawClient* c : senders) {
            if (!c->log.closed) return false;
        }
        return true;
    }));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_NE(senders[i]->log.closeReason.find(cases[i].reason), std::string::npos)
            << cases[i].name << ": " << senders[i]->log.closeReason;
        // Asserted before the element is read, because indexing an empty list would be undefined.
        ASSERT_EQ(senders[i]->log.errors.size(), 1u) << cases[i].name;
        EXPECT_EQ(senders[i]->log.errors[0].code, cases[i].code) << cases[i].name;
        EXPECT_EQ(senders[i]->log.errors[0].detail, cases[i].detail) << cases[i].name;
    }
    EXPECT_EQ(v.net.server.Stats().kicked, cases.size());
    // Only A and B are left.
    EXPECT_EQ(v.net.server.Stats().players, 2u);
    v.ExpectServed();
}

TEST(Authority, GarbageDatagramsAtTheServersPortHarmNobody) {
    Victims v;
    // A plain UDP socket bypasses the connection layer, so these bytes reach the server's port
    // from a sender it has no connection with.
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(v.net.server.Port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::mt19937 random(11);
    std::vector<std::uint8_t> datagram;
    for (int i = 0; i < 2000; ++i) {
        // Sizes run from 0 to 1499 bytes, so empty datagrams occur too.
        datagram.resize(random() % 1500);
        for (auto& b : datagram)
            b = static_cast<std::uint8_t>(random());
        // Some look like ENet headers of the connected peers or of a connection request.
        if (datagram.size() >= 4 && i % 3 == 0) {
            // Applies to every third datagram: numbers 0, 6 and 12 start with 0F FF, number 3 with
            // 00 03 and number 9 with 00 01.
            datagram[0] = static_cast<std::uint8_t>(i % 2 == 0 ? 0x0F : 0x00);
            datagram[1] = static_cast<std::uint8_t>(i % 2 == 0 ? 0xFF : i % 4);
        }
        sendto(sock, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to),
               sizeof to);
        // Lets the server read every hundred datagrams; UDP drops what no longer fits the receive
        // buffer, and much of the garbage would then never be looked at.
        if (i % 100 == 0) v.net.PumpFor(0.001);
    }
    close(sock);
    v.ExpectServed();
    EXPECT_EQ(v.net.server.Stats().players, 2u);
}

TEST(Authority, RateLimitsDropABurstAndCloseAFlood) {
    Victims v;
    RawClient& eager = v.JoinRaw();
    RawClient& flood = v.JoinRaw();
    const std::vector<std::uint8_t> none = Items({});
    for (int i = 0; i < 100; ++i)
        eager.connection.Send(net::RoomMessageRequest{2, "RPC_Eager", false, 0, {none}});
    for (int i = 0; i < 1000; ++i)
        flood.connection.Send(net::RoomMessageRequest{3, "RPC_Flood", false, 0, {none}});
    eager.connection.Flush();
    flood.connection.Flush();
    ASSERT_TRUE(v.net.PumpUntil([&] { return flood.log.closed; }));
    EXPECT_EQ(flood.log.closeReason, "too many messages");
    // Gives the relays still under way time to arrive before they are counted.
    v.net.PumpFor(0.1);
    EXPECT_FALSE(eager.log.closed);
    // Counts by name the messages relayed to the eager client, which include its own, since the
    // server sends these back to it as well.
    const auto count = [&](const std::string& name) {
        int n = 0;
        for (const net::RoomMessageRelay& r : eager.log.relays)
            n += r.name == name ? 1 : 0;
        return n;
    };
    // The burst allowance and a little refill, not the hundred.
    EXPECT_GE(count("RPC_Eager"), 60);
    EXPECT_LT(count("RPC_Eager"), 70);
    // The flood gets no more through than the burst does, although it sent ten times as many
    // before being closed.
    EXPECT_LE(count("RPC_Flood"), 70);
    EXPECT_GT(v.net.server.Stats().dropped, 0u);
    v.ExpectServed();
}

TEST(Authority, ObjectAndBufferCapsHoldPerPlayer) {
    Victims v;
    // The game's own client refuses past the caps before sending.
    for (int i = 1; i < net::kObjectsPerPlayer; ++i)
        ASSERT_TRUE(v.a.Room().Instantiate("probe", {}, Quat::Identity())) << i;
    Result<SceneObject*> extra = v.a.Room().Instantiate("probe", {}, Quat::Identity());
    EXPECT_FALSE(extra);
    EXPECT_EQ(extra.error(), "at most 16 networked objects per player");
    for (int i = 0; i < net::kBufferedPerPlayer; ++i)
        ASSERT_TRUE(v.a.managerView->Send("RPC_Kept", MessageTarget::AllBuffered, i));
    EXPECT_FALSE(v.a.managerView->Send("RPC_Kept", MessageTarget::AllBuffered, 99));

    // A client that ignores them: a buffered message past the cap is refused with an error,
    // an object outside its view block closes the connection.
    RawClient& hoarder = v.JoinRaw();
    const std::vector<std::uint8_t> none = Items({});
    // The <= sends one message more than the cap, so exactly one error is expected.
    for (int i = 0; i <= net::kBufferedPerPlayer; ++i)
        hoarder.connection.Send(net::RoomMessageRequest{1, "RPC_Hoard", true, 0, {none}});
    hoarder.connection.Flush();
    ASSERT_TRUE(v.net.PumpUntil([&] { return hoarder.log.errors.size() == 1; }));
    EXPECT_EQ(hoarder.log.errors[0].code, net::ErrorCode::BufferFull);
    EXPECT_FALSE(hoarder.log.closed);
    // A's messages and the hoarder's each fill a cap of their own, so one player's hoard takes no
    // room from another.
    EXPECT_EQ(v.net.server.Stats().buffered, 2u * net::kBufferedPerPlayer);

    const std::uint32_t first = hoarder.log.joined[0].firstViewId;
    hoarder.connection.Send(
        net::InstantiateRequest{first + net::kObjectsPerPlayer, {"probe", {}, Quat::Identity()}});
    hoarder.connection.Flush();
    ASSERT_TRUE(v.net.PumpUntil([&] { return hoarder.log.closed; }));
    EXPECT_NE(hoarder.log.closeReason.find("is not in this player's block"), std::string::npos);
    EXPECT_EQ(hoarder.log.errors.back().code, net::ErrorCode::ProtocolViolation);
    EXPECT_EQ(hoarder.log.errors.back().detail, first + net::kObjectsPerPlayer);
    // The hoarder's buffered messages went with its connection, while A's are all still held.
    EXPECT_EQ(v.net.server.Stats().buffered, 1u * net::kBufferedPerPlayer);
    v.ExpectServed();
}

}  // namespace
}  // namespace korvex
