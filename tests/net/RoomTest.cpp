// Rooms, objects, state and messages with several games and a server in one process.

#include <gtest/gtest.h>

#include "NetHarness.h"

namespace korvex {
namespace {

using test::Game;
using test::Network;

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

TEST(Rooms, ObjectsAreMadeOnEveryGameOwnedByTheirCreatorAndOnlyTheOwnerStreams) {
    Network net;
    Game& a = net.AddGame();
    Game& b = net.AddGame();
    ASSERT_TRUE(net.JoinAll());
    Result<SceneObject*> made = a.Room().Instantiate("probe", {1, 2, 3}, Quat::Identity());
    ASSERT_TRUE(made) << made.error();
    auto* mine = (*made)->GetComponent<NetworkView>();
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->IsMine());
    EXPECT_EQ(mine->OwnerNumber(), 1);
    (*made)->GetComponent<test::Probe>()->label = "alpha";

    const int id = mine->ViewId();
    ASSERT_TRUE(net.PumpUntil([&] {
        test::Probe* copy = b.ProbeOf(id);
        return copy != nullptr && copy->statesRead >= 3;
    }));
    NetworkView* theirs = b.Room().FindView(id);
    EXPECT_FALSE(theirs->IsMine());
    EXPECT_EQ(theirs->OwnerNumber(), 1);
    EXPECT_EQ(theirs->TemplateName(), "probe");
    test::Probe* copy = b.ProbeOf(id);
    EXPECT_EQ(copy->label, "alpha");
    EXPECT_EQ(copy->Xform().Position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(copy->lastSender, 1);
    // The owner writes and never reads its own object's state; the copy never writes.
    EXPECT_EQ(a.ProbeOf(id)->statesRead, 0);
    EXPECT_GT(a.ProbeOf(id)->counter, 0);
}

}  // namespace
}  // namespace korvex
