// Networked objects, their state stream and room messages across the games of a room.

#include <gtest/gtest.h>

#include <cmath>

#include "NetHarness.h"

namespace korvex {
namespace {

using test::Game;
using test::Network;
using test::Probe;

// Works only on objects that carry a NetworkView, such as those made from the probe template.
int ViewIdOf(SceneObject* object) {
    return object->GetComponent<NetworkView>()->ViewId();
}

TEST(Objects, AreMadeOnEveryGameOwnedByTheirCreatorAndOnlyTheOwnerStreams) {
    Network net;
    Game& a = net.AddGame();
    Game& b = net.AddGame();
    ASSERT_TRUE(net.JoinAll());
    // Game a joined first, so it is player 1, the owner number expected in both games below.
    Result<SceneObject*> made = a.Room().Instantiate("probe", {1, 2, 3}, Quat::Identity());
    ASSERT_TRUE(made) << made.error();
    auto* mine = (*made)->GetComponent<NetworkView>();
    EXPECT_TRUE(mine->IsMine());
    EXPECT_EQ(mine->OwnerNumber(), 1);
    (*made)->GetComponent<Probe>()->label = "alpha";
    const int id = mine->ViewId();

    // Waits for three states rather than for the bare object, so that the label and position
    // checked below have come through the stream.
    ASSERT_TRUE(net.PumpUntil([&] {
        Probe* copy = b.ProbeOf(id);
        return copy != nullptr && copy->statesRead >= 3;
    }));
    NetworkView* theirs = b.Room().FindView(id);
    // The copy knows its owner and template, yet is not its own game's to control.
    EXPECT_FALSE(theirs->IsMine());
    EXPECT_EQ(theirs->OwnerNumber(), 1);
    EXPECT_EQ(theirs->TemplateName(), "probe");
    Probe* copy = b.ProbeOf(id);
    EXPECT_EQ(copy->label, "alpha");
    EXPECT_EQ(copy->Xform().Position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(copy->lastSender, 1);
    // The send time is in milliseconds and RoomTime in seconds, hence the division; 0.2 s leaves
    // room for the state's age.
    EXPECT_NEAR(static_cast<double>(copy->lastSendTimeMs) / 1000, b.Room().RoomTime(), 0.2);
    // The owner writes and never reads its own object's state; the copy never writes.
    EXPECT_EQ(a.ProbeOf(id)->statesRead, 0);
    // The copy may lag behind the owner but can never be ahead of it, since only the owner's
    // writes raise the number.
    EXPECT_LE(copy->counter, a.ProbeOf(id)->counter);

    // The owner moves; the copy follows.
    (*made)->Xform().SetPosition({5, 0, 5});
    ASSERT_TRUE(net.PumpUntil([&] { return copy->Xform().Position() == Vec3{5, 0, 5}; }));
}

TEST(Messages, ReachEveryGameWithTheirTypedArgumentsSenderAndSendTime) {
    Network net;
    Game& a = net.AddGame();
    Game& b = net.AddGame();
    ASSERT_TRUE(net.JoinAll());
    SceneObject* car = *a.Room().Instantiate("probe", {}, Quat::Identity());
    NetworkView& view = *car->GetComponent<NetworkView>();
    const int id = view.ViewId();
    // Waits for b's copy first, since the checks below read the message from that copy's probe.
    ASSERT_TRUE(net.PumpUntil([&] { return b.ProbeOf(id) != nullptr; }));

    // Taken just before sending, as the reference for the send time that both receivers report.
    const double sentAt = a.Room().RoomTime();
    // One argument of each type, with non-ASCII text in the string to show that its bytes survive
    // the trip.
    ASSERT_TRUE(view.Send("RPC_Everything", MessageTarget::All, std::int32_t{-7}, 1.5f, true,
                          std::string("héllo"), Vec3{1, 2, 3}, Quat{0, 0.6f, 0, 0.8f}));
    // MessageTarget::All includes the sender, so a's own probe gets the message as well.
    ASSERT_TRUE(net.PumpUntil([&] {
        return a.ProbeOf(id)->messages.size() == 1 && b.ProbeOf(id)->messages.size() == 1;
    }));
    for (Game* g : {&a, &b}) {
        const RoomMessage& m = g->ProbeOf(id)->messages[0];
        EXPECT_EQ(m.name, "RPC_Everything");
        EXPECT_EQ(m.info.sender, 1);
        // The view in the message is the receiving game's own one, not a pointer that belongs to
        // the sender.
        EXPECT_EQ(m.info.view, g->Room().FindView(id));
        EXPECT_NEAR(m.info.SendTime(), sentAt, 0.01);
        auto args = m.Args<int, float, bool, std::string, Vec3, Quat>();
        ASSERT_TRUE(args) << args.error();
        EXPECT_EQ(*args, std::make_tuple(-7, 1.5f, true, std::string("héllo"), Vec3{1, 2, 3},
                                         Quat{0, 0.6f, 0, 0.8f}));
        // Args checks both number and types: asking for one value out of six fails, and so does
        // asking for a float where an int was sent, as no conversion takes place.
        EXPECT_FALSE(m.Args<int>());
        EXPECT_FALSE((m.Args<float, float, bool, std::string, Vec3, Quat>()));
    }

    // Another player's object: only its owner speaks through it.
    Result<void> notMine = b.Room().FindView(id)->Send("RPC_Forged", MessageTarget::All);
    // Refused already by the sender's own game, as b does not own the car; the result tells so at
    // once.
    EXPECT_FALSE(notMine);
    // A scene view takes anyone's message; the receiver sees who sent it.
    ASSERT_TRUE(b.managerView->Send("RPC_AddGameData", MessageTarget::All, std::int32_t{id}, 3));
    ASSERT_TRUE(net.PumpUntil(
        [&] { return a.manager->messages.size() == 1 && b.manager->messages.size() == 1; }));
    const RoomMessage& m = a.manager->messages[0];
    // The sender is b, player 2, although the scene view at that time belongs to the master,
    // player 1.
    EXPECT_EQ(m.info.sender, 2);
    // What a handler needs to refuse a registration for a car that is not the sender's.
    EXPECT_NE(a.Room().FindView(std::get<int>(m.args[0]))->OwnerNumber(), m.info.sender);
}

// Fills a room with kept and unkept messages from two players, then lets a third and a fourth game
// join late and looks at what each is given.
TEST(Messages, BufferedOnesReachALateJoinerAfterTheObjectsTheyNameInSendOrder) {
    Network net;
    Game& a = net.AddGame();
    Game& b = net.AddGame();
    ASSERT_TRUE(net.JoinAll());
    const int carA = ViewIdOf(*a.Room().Instantiate("probe", {}, Quat::Identity()));
    ASSERT_TRUE(a.managerView->Send("RPC_AddGameData", MessageTarget::AllBuffered, carA, 1));
    // Sent to All without buffering, so a late joiner must not see it; the expected list below
    // would otherwise have a third entry.
    ASSERT_TRUE(a.managerView->Send("RPC_NotKept", MessageTarget::All, carA, 0));
    // b's own message must come after a's for the order checked below, so b acts only once a's car
    // has reached it.
    ASSERT_TRUE(net.PumpUntil([&] { return b.ProbeOf(carA) != nullptr; }));
    const int carB = ViewIdOf(*b.Room().Instantiate("probe", {}, Quat::Identity()));
    ASSERT_TRUE(b.managerView->Send("RPC_AddGameData", MessageTarget::AllBuffered, carB, 2));
    ASSERT_TRUE(
        a.Room().FindView(carA)->Send("RPC_PlayerDeath", MessageTarget::AllBuffered, 4.f, 5.f));
    // Gives the server time to take in the last messages before the next game joins.
    net.PumpFor(0.1);

    Game& c = net.AddGame();
    std::vector<std::string> seen;  // message and whether its car existed when it arrived
    // Must be set before c connects, because the buffered messages arrive while it joins. The
    // lookup has to happen inside the callback: checked afterwards, a car that arrived too late
    // would look as if it had been there in time.
    c.manager->onMessage = [&](const RoomMessage& m) {
        auto args = m.Args<int, int>();
        ASSERT_TRUE(args);
        seen.push_back(m.name + " " + std::to_string(std::get<1>(*args)) +
                       (c.Room().FindView(std::get<0>(*args)) != nullptr ? " found" : " missing"));
    };
    ASSERT_TRUE(c.Room().Connect("1.0", "Cat"));
    ASSERT_TRUE(net.PumpUntil([&] { return c.notices.Has("connected"); }));
    ASSERT_TRUE(c.Room().JoinRandomRoom());
    // Two cars, one from each player, and two messages on the manager; ProbeCount leaves the
    // manager's own probe out.
    ASSERT_TRUE(net.PumpUntil([&] { return c.ProbeCount() == 2 && seen.size() == 2; }));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"RPC_AddGameData 1 found", "RPC_AddGameData 2 found"}));
    // This message was sent through the car's view, so it lands on the car's probe and not on the
    // manager.
    ASSERT_TRUE(net.PumpUntil([&] { return c.ProbeOf(carA)->messages.size() == 1; }));
    EXPECT_EQ(c.ProbeOf(carA)->messages[0].name, "RPC_PlayerDeath");
    // The sender is still player 1, although the message was delivered long after it was sent.
    EXPECT_EQ(c.ProbeOf(carA)->messages[0].info.sender, 1);

    // Its sender leaving takes a buffered message out of the room.
    b.Room().LeaveRoom();
    // The server must have handled the leaving before d joins, or d could still be given b's car
    // and message.
    net.PumpFor(0.1);
    Game& d = net.AddGame();
    ASSERT_TRUE(d.Room().Connect("1.0", "Dan"));
    ASSERT_TRUE(net.PumpUntil([&] { return d.notices.Has("connected"); }));
    ASSERT_TRUE(d.Room().JoinRandomRoom());
    // Of two cars and two manager messages, only those of player 1 are left.
    ASSERT_TRUE(
        net.PumpUntil([&] { return d.ProbeCount() == 1 && d.manager->messages.size() == 1; }));
    // The wait above ends at the first message. These extra 0.1 s give a second one the chance to
    // show up and fail the size check.
    net.PumpFor(0.1);
    EXPECT_EQ(d.manager->messages.size(), 1u);
    EXPECT_EQ(d.manager->messages[0].info.sender, 1);
}

// Three ways out of a room: leaving it while connected, closing the connection, and falling silent
// without a word.
enum class Going { Leaves, Disconnects, Vanishes };

class PlayerGoing : public ::testing::TestWithParam<Going> {};

// However a player goes, the result for the others must be the same: its objects vanish, they get
// "left 2", and the server keeps nothing of it.
TEST_P(PlayerGoing, RemovesItsObjectsOnEveryGameWithAPlayerLeftNotice) {
    net::ServerSettings settings = Network::Defaults();
    // Short enough for the silent player to be dropped within the 5 s allowed below.
    settings.timeoutMs = 1000;
    Network net(settings);
    Game& a = net.AddGame();
    Game& b = net.AddGame();
    Game& c = net.AddGame();
    ASSERT_TRUE(net.JoinAll());
    const int carA = ViewIdOf(*a.Room().Instantiate("probe", {}, Quat::Identity()));
    const int carB = ViewIdOf(*b.Room().Instantiate("probe", {}, Quat::Identity()));
    // Buffered so that the count of 0 at the end proves something: the message has to go along
    // with its sender.
    ASSERT_TRUE(b.managerView->Send("RPC_AddGameData", MessageTarget::AllBuffered, carB, 1));
    ASSERT_TRUE(net.PumpUntil([&] { return a.ProbeCount() == 2 && c.ProbeCount() == 2; }));

    std::unique_ptr<Game> frozen;
    switch (GetParam()) {
        case Going::Leaves:
            b.Room().LeaveRoom();
            break;
        case Going::Disconnects:
            b.Room().Disconnect();
            break;
        case Going::Vanishes:
            // Its game stops answering (no longer serviced): the server notices by the timeout.
            frozen = std::move(net.games[1]);
            // The slot is null after the move, and the pump would dereference it. Keeping the game
            // alive in `frozen` means its destructor does not run yet, and `b` stays a valid
            // reference.
            net.games.erase(net.games.begin() + 1);
            break;
    }
    // A silent player is noticed only after the 1 s timeout, so that case gets 5 s and the others
    // 2 s.
    ASSERT_TRUE(net.PumpUntil([&] { return a.notices.Has("left 2") && c.notices.Has("left 2"); },
                              GetParam() == Going::Vanishes ? 5 : 2));
    net.PumpFor(0.05);  // the removals take effect at the end of the frame
    for (Game* g : {&a, &c}) {
        // Only a's car is left: b's is gone, and the manager does not count.
        EXPECT_EQ(g->ProbeCount(), 1);
        EXPECT_EQ(g->Room().FindView(carB), nullptr);
        EXPECT_NE(g->Room().FindView(carA), nullptr);
        EXPECT_EQ(g->Room().Players().size(), 2u);
    }
    // The vanished game is left out because it runs no more frames and so cannot have cleared its
    // scene.
    if (GetParam() != Going::Vanishes) {
        // Outside the room, nothing of it is left in the scene of the one who went.
        EXPECT_EQ(b.ProbeCount(), 0);
        EXPECT_EQ(b.Room().FindView(carA), nullptr);
    }
    if (GetParam() == Going::Disconnects) {
        // The first word is the log's prefix and the second the reason the client gives for a
        // requested disconnect.
        EXPECT_TRUE(b.notices.Has("disconnected: disconnected"));
    }
    // The server must agree with the games: players a and c, a's car, and no buffered message.
    const net::ServerStats stats = net.server.Stats();
    EXPECT_EQ(stats.players, 2u);
    EXPECT_EQ(stats.objects, 1u);
    EXPECT_EQ(stats.buffered, 0u);
}

INSTANTIATE_TEST_SUITE_P(Rooms, PlayerGoing,
                         ::testing::Values(Going::Leaves, Going::Disconnects, Going::Vanishes),
                         [](const auto& info) {
                             // Gives each case a readable suffix in the test name instead of an
                             // index, such as "/Vanishes". googletest requires these names to be
                             // unique and made of plain letters, digits or underscores.
                             return std::string(info.param == Going::Leaves        ? "Leaves"
                                                : info.param == Going::Disconnects ? "Disconnects"
                                                                                   : "Vanishes");
                         });

TEST(Rooms, WhenTheMasterLeavesTheLowestNumberTakesOver) {
    Network net;
    Game& a = net.AddGame();
    Game& b = net.AddGame();
    Game& c = net.AddGame();
    ASSERT_TRUE(net.JoinAll());
    // A scene view belongs to whoever is master, here player 1 who created the room. That is why
    // b's manager view changes hands below without b doing anything.
    EXPECT_TRUE(a.managerView->IsMine());
    EXPECT_FALSE(b.managerView->IsMine());
    a.Room().LeaveRoom();
    // Players 2 and 3 remain, so both must name 2. Waiting on both logs matters, as each game
    // learns of the change in its own frame.
    ASSERT_TRUE(
        net.PumpUntil([&] { return b.notices.Has("master 2") && c.notices.Has("master 2"); }));
    EXPECT_TRUE(b.Room().IsMasterClient());
    EXPECT_TRUE(b.managerView->IsMine());
    EXPECT_EQ(c.Room().MasterClientNumber(), 2);
    EXPECT_FALSE(c.Room().IsMasterClient());
    // The notices come in order: the leaving first, then the new master.
    EXPECT_EQ(c.notices.lines.back(), "master 2");
    // The last two lines are compared by position, since Has() would not show their order.
    EXPECT_EQ(c.notices.lines[c.notices.lines.size() - 2], "left 1");
}

TEST(Rooms, EveryGameAgreesOnTheRoomTimeWithinAFewMilliseconds) {
    Network net;
    Game& a = net.AddGame();
    Game& b = net.AddGame();
    ASSERT_TRUE(net.JoinAll());
    // An object in the room keeps a state stream running while the clocks are compared.
    ASSERT_TRUE(a.Room().Instantiate("probe", {}, Quat::Identity()));
    // Gives both clients a second to settle on the server's clock before the first comparison.
    net.PumpFor(1.0);
    // Five samples, 0.1 s apart, so that a clock which drifts or jumps does not pass by one lucky
    // match. The server's time is read first in each round, and the 3 ms must also cover the
    // moment between the readings.
    for (int i = 0; i < 5; ++i) {
        const double server = static_cast<double>(net.server.NowUs()) / 1e6;
        EXPECT_NEAR(a.Room().RoomTime(), server, 0.003);
        EXPECT_NEAR(b.Room().RoomTime(), server, 0.003);
        net.PumpFor(0.1);
    }
}

}  // namespace
}  // namespace korvex
