// Finding, creating and filling rooms.

#include <gtest/gtest.h>

#include <map>

#include "NetHarness.h"
#include "net/protocol/Protocol.h"

namespace korvex {
namespace {

using test::Game;
using test::Network;
using test::RawClient;

TEST(Rooms, JoinRandomFailsWithNoRoomThenTheCreatorAndTheJoinerShareOne) {
    Network net;
    Game& a = net.AddGame();
    Game& b = net.AddGame();
    ASSERT_TRUE(a.Room().Connect("1.0", "Ann"));
    ASSERT_TRUE(net.PumpUntil([&] { return a.notices.Has("connected"); }));
    ASSERT_TRUE(a.Room().JoinRandomRoom());
    ASSERT_TRUE(net.PumpUntil([&] { return a.notices.Has("join failed"); }));
    ASSERT_TRUE(a.Room().CreateRoom());
    ASSERT_TRUE(net.PumpUntil([&] { return a.Room().InRoom(); }));

    ASSERT_TRUE(b.Room().Connect("1.0", "Bob"));
    ASSERT_TRUE(net.PumpUntil([&] { return b.notices.Has("connected"); }));
    ASSERT_TRUE(b.Room().JoinRandomRoom());
    ASSERT_TRUE(net.PumpUntil([&] { return b.Room().InRoom() && a.Room().Players().size() == 2; }));

    EXPECT_EQ(a.notices.lines, (std::vector<std::string>{"connected", "join failed", "joined"}));
    EXPECT_EQ(b.notices.lines, (std::vector<std::string>{"connected", "joined"}));
    EXPECT_EQ(a.Room().RoomName(), b.Room().RoomName());
    EXPECT_EQ(a.Room().LocalPlayerNumber(), 1);
    EXPECT_EQ(b.Room().LocalPlayerNumber(), 2);
    EXPECT_EQ(b.Room().MasterClientNumber(), 1);
    EXPECT_TRUE(a.Room().IsMasterClient());
    EXPECT_FALSE(b.Room().IsMasterClient());
    const std::vector<RoomPlayer> players = b.Room().Players();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].name, "Ann");
    EXPECT_TRUE(players[0].isMaster);
    EXPECT_EQ(players[1].name, "Bob");
    EXPECT_TRUE(players[1].isLocal);
}

TEST(Rooms, RequestsOutOfTurnAreRefusedAtOnce) {
    Network net;
    Game& a = net.AddGame();
    EXPECT_FALSE(a.Room().JoinRandomRoom());
    EXPECT_FALSE(a.Room().Instantiate("probe", {}, Quat::Identity()));
    EXPECT_FALSE(a.Room().Connect("1 0", "space in the version"));
    ASSERT_TRUE(a.Room().Connect("1.0", "Ann"));
    EXPECT_FALSE(a.Room().Connect("1.0", "Ann"));
    ASSERT_TRUE(net.PumpUntil([&] { return a.notices.Has("connected"); }));
    EXPECT_FALSE(a.Room().CreateRoom(RoomOptions{41}));
    EXPECT_FALSE(a.Room().CreateRoom(RoomOptions{0}));
    ASSERT_TRUE(a.Room().CreateRoom());
    ASSERT_TRUE(net.PumpUntil([&] { return a.Room().InRoom(); }));
    EXPECT_FALSE(a.Room().JoinRandomRoom());
    EXPECT_FALSE(a.Room().Instantiate("no such template", {}, Quat::Identity()));
}

TEST(Rooms, AGameMayGoOnlineAgainRightAfterDisconnecting) {
    Network net;
    Game& a = net.AddGame();
    Game& b = net.AddGame();
    ASSERT_TRUE(net.JoinAll());
    a.Room().Disconnect();
    a.notices.lines.clear();
    ASSERT_TRUE(a.Room().Connect("1.0", "Ann"));
    ASSERT_TRUE(net.PumpUntil([&] { return a.notices.Has("connected"); }));
    ASSERT_TRUE(a.Room().JoinRandomRoom());
    ASSERT_TRUE(net.PumpUntil([&] { return a.Room().InRoom() && b.notices.Has("left 1"); }));
    EXPECT_EQ(a.Room().LocalPlayerNumber(), 3);
    EXPECT_EQ(b.Room().MasterClientNumber(), 2);
    EXPECT_EQ(a.notices.lines, (std::vector<std::string>{"connected", "joined"}));
}

// A raw client that connects and waits for its greeting.
RawClient& Greeted(Network& net, const std::string& version = "1.0",
                   const std::string& name = "raw") {
    RawClient& c = net.AddRaw(version, name);
    EXPECT_TRUE(net.PumpUntil([&] { return c.Greeted(); }));
    return c;
}

TEST(Rooms, TheFortyFirstPlayerCreatesANewRoom) {
    Network net;
    std::vector<RawClient*> clients;
    for (int i = 0; i < 41; ++i)
        clients.push_back(&Greeted(net));
    Send(*clients[0], net::CreateRoom{40, true, true});
    ASSERT_TRUE(net.PumpUntil([&] { return clients[0]->InRoom(); }));
    for (int i = 1; i < 40; ++i)
        Send(*clients[i], net::JoinRandom{});
    ASSERT_TRUE(net.PumpUntil([&] { return net.server.Stats().players == 40; }));

    RawClient& late = *clients[40];
    Send(late, net::JoinRandom{});
    ASSERT_TRUE(net.PumpUntil([&] { return late.log.Count<net::JoinFailed>() == 1; }));
    Send(late, net::CreateRoom{40, true, true});
    ASSERT_TRUE(net.PumpUntil([&] { return late.InRoom(); }));
    EXPECT_NE(late.log.joined[0].roomName, clients[0]->log.joined[0].roomName);
    EXPECT_EQ(late.log.joined[0].localNumber, 1);
    const net::ServerStats stats = net.server.Stats();
    EXPECT_EQ(stats.rooms, 2u);
    EXPECT_EQ(stats.largestRoom, 40u);
}

TEST(Rooms, TwoHundredPlayersJoiningAtTheSameInstantNeverOverfillARoom) {
    Network net;
    // Five rooms with 39 free places each; 200 players ask for a place in the same moment,
    // and those left over create rooms of their own, as the game does.
    std::vector<RawClient*> hosts;
    for (int i = 0; i < 5; ++i) {
        hosts.push_back(&Greeted(net));
        Send(*hosts.back(), net::CreateRoom{40, true, true});
    }
    std::vector<RawClient*> crowd;
    for (int i = 0; i < 200; ++i)
        crowd.push_back(&net.AddRaw());
    ASSERT_TRUE(net.PumpUntil(
        [&] {
            for (RawClient* c : crowd) {
                if (!c->Greeted()) return false;
            }
            return net.server.Stats().players == 5;
        }));
    for (RawClient* c : crowd)
        c->connection.Send(net::JoinRandom{});
    for (RawClient* c : crowd)
        c->connection.Flush();
    std::map<RawClient*, bool> created;
    ASSERT_TRUE(net.PumpUntil(
        [&] {
            int inRoom = 0;
            for (RawClient* c : crowd) {
                if (c->InRoom()) {
                    ++inRoom;
                } else if (c->log.Count<net::JoinFailed>() > 0 && !created[c]) {
                    created[c] = true;
                    Send(*c, net::CreateRoom{40, true, true});
                }
            }
            return inRoom == 200;
        }));
    const net::ServerStats stats = net.server.Stats();
    EXPECT_EQ(stats.players, 205u);
    EXPECT_LE(stats.largestRoom, 40u);
    // 195 free places, so exactly five players found none.
    EXPECT_EQ(created.size(), 5u);
    EXPECT_EQ(stats.rooms, 10u);
    std::map<std::string, int> members;
    for (RawClient* c : crowd)
        ++members[c->log.joined[0].roomName];
    for (const auto& [room, count] : members)
        EXPECT_LE(count + 1, 40) << room;
}

TEST(Rooms, GamesOfDifferentVersionsNeverMeet) {
    Network net;
    RawClient& old = Greeted(net, "1.0");
    Send(old, net::CreateRoom{40, true, true});
    ASSERT_TRUE(net.PumpUntil([&] { return old.InRoom(); }));
    RawClient& newer = Greeted(net, "1.1");
    Send(newer, net::JoinRandom{});
    ASSERT_TRUE(net.PumpUntil([&] { return newer.log.Count<net::JoinFailed>() == 1; }));
    RawClient& same = Greeted(net, "1.0");
    Send(same, net::JoinRandom{});
    ASSERT_TRUE(net.PumpUntil([&] { return same.InRoom(); }));
    EXPECT_EQ(same.log.joined[0].roomName, old.log.joined[0].roomName);
}

TEST(Rooms, HiddenClosedAndFullRoomsAreNotJoinedAtRandom) {
    Network net;
    RawClient& hidden = Greeted(net);
    Send(hidden, net::CreateRoom{40, false, true});
    RawClient& closed = Greeted(net);
    Send(closed, net::CreateRoom{40, true, false});
    RawClient& solo = Greeted(net);
    Send(solo, net::CreateRoom{1, true, true});
    ASSERT_TRUE(net.PumpUntil([&] { return net.server.Stats().rooms == 3; }));
    RawClient& joiner = Greeted(net);
    Send(joiner, net::JoinRandom{});
    ASSERT_TRUE(net.PumpUntil([&] { return joiner.log.Count<net::JoinFailed>() == 1; }));
}

TEST(Rooms, WhenTheServerHoldsNoMoreRoomsCreatingOneFailsTheConnection) {
    net::ServerSettings settings = Network::Defaults();
    settings.maxRooms = 1;
    Network net(settings);
    Game& a = net.AddGame();
    Game& b = net.AddGame();
    ASSERT_TRUE(a.Room().Connect("1.0", "Ann"));
    ASSERT_TRUE(net.PumpUntil([&] { return a.notices.Has("connected"); }));
    ASSERT_TRUE(a.Room().CreateRoom(RoomOptions{1}));
    ASSERT_TRUE(net.PumpUntil([&] { return a.Room().InRoom(); }));
    ASSERT_TRUE(b.Room().Connect("1.0", "Bob"));
    ASSERT_TRUE(net.PumpUntil([&] { return b.notices.Has("connected"); }));
    ASSERT_TRUE(b.Room().JoinRandomRoom());
    ASSERT_TRUE(net.PumpUntil([&] { return b.notices.Has("join failed"); }));
    ASSERT_TRUE(b.Room().CreateRoom());
    ASSERT_TRUE(net.PumpUntil([&] { return b.Room().State() == RoomServiceState::Disconnected; }));
    EXPECT_EQ(b.notices.lines.back(), "failed: the server holds no more rooms");
    EXPECT_EQ(std::count(b.notices.lines.begin(), b.notices.lines.end(),
                         "failed: the server holds no more rooms"),
              1);
}

TEST(Rooms, PlayerNamesAreCleanedBeforeOthersSeeThem) {
    Network net;
    Game& a = net.AddGame();
    Game& b = net.AddGame();
    ASSERT_TRUE(net.JoinAll());
    RawClient& c = Greeted(net, "1.0", "  Tab\tand\x1b[31mescape\x7f and a very long tail  ");
    Send(c, net::JoinRandom{});
    ASSERT_TRUE(net.PumpUntil([&] { return a.Room().Players().size() == 3; }));
    const std::string shown = a.Room().Players()[2].name;
    EXPECT_EQ(shown, "Taband[31mescape and a v");  // 24 characters
    EXPECT_EQ(b.Room().Players()[2].name, shown);
}

}  // namespace
}  // namespace korvex
