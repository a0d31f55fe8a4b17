// Several room servers acting as one service through a room directory in Redis.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "ClusterHarness.h"
#include "HostileClient.h"
#include "support/ChildProcess.h"

namespace korvex {
namespace {

using test::Cluster;
using test::Game;
using test::RawClient;

// Starts a Redis server for the test and checks that several room servers using it act as one:
// rooms are spread out, players are moved to the server that holds their room, and no place is
// given twice. The fixture's tests build a Cluster over that Redis, wait for it to be registered,
// then add games or raw clients and drive them with PumpUntil. Results are read from the clients'
// logs and notices, the servers' Stats(), and the korvex: keys in Redis. Two tests also run the
// server binary as a child process, to kill it or to inspect its arguments and output.
class SharedDirectory : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the bodies can
    // dereference redis without checking it.
    void SetUp() override {
        if (!test::RedisProcess::Installed())
            GTEST_SKIP() << "redis-server is not installed (./test installs it)";
        redis = std::make_unique<test::RedisProcess>();
        ASSERT_TRUE(redis->Start()) << "redis-server did not start";
    }
    // GoogleTest builds a new fixture for each test, so rooms and servers recorded by one test are
    // not seen by the next.
    std::unique_ptr<test::RedisProcess> redis;
};

// An error counts as an answer too, so a wait ends early and the checks after it report what went
// wrong. The counts are never reset here, so this only tells about a client's first join or
// create.
bool Answered(const RawClient* c) {
    return c->InRoom() || c->log.Count<net::JoinFailed>() > 0 || !c->log.errors.empty();
}

// False if the request is refused at once or if the notice does not come while pumping; the &&
// skips the pumping in the first case.
bool Connect(Cluster& cluster, Game& g, const std::string& name) {
    return g.Room().Connect("1.0", name) &&
           cluster.PumpUntil([&] { return g.notices.Has("connected"); });
}

// Connects and creates a room, or joins a random one, until the game is in it.
bool Enter(Cluster& cluster, Game& g, const std::string& name, bool create) {
    if (!Connect(cluster, g, name)) return false;
    // A true result here only means the request was accepted; being in the room comes later,
    // through the pumping below.
    if (create ? !g.Room().CreateRoom() : !g.Room().JoinRandomRoom()) return false;
    return cluster.PumpUntil([&] { return g.Room().InRoom(); });
}

std::vector<RawClient*> Greeted(Cluster& cluster, int count, int firstServer = 0) {
    std::vector<RawClient*> out;
    for (int i = 0; i < count; ++i)
        out.push_back(
            &cluster.AddRaw((firstServer + i) % static_cast<int>(cluster.servers.size())));
    EXPECT_TRUE(cluster.PumpUntil(
        [&] {
            return std::all_of(out.begin(), out.end(), [](RawClient* c) { return c->Greeted(); });
        }));
    return out;
}

TEST_F(SharedDirectory, FourHundredPlayersAskingAtOnceFillTenRoomsOfFortyOnThreeServers) {
    Cluster cluster(*redis, 3);
    ASSERT_TRUE(cluster.Registered());
    std::vector<RawClient*> hosts = Greeted(cluster, 10);
    for (RawClient* h : hosts)
        Send(*h, net::CreateRoom{40, true, true});
    ASSERT_TRUE(cluster.PumpUntil(
        [&] {
            return std::all_of(hosts.begin(), hosts.end(),
                               [](RawClient* c) { return c->InRoom(); });
        }));
    // Each room went to the server with the fewest: 4, 3 and 3, whichever the hosts asked.
    std::vector<std::size_t> rooms;
    for (int i = 0; i < 3; ++i)
        rooms.push_back(cluster.Server(i).Stats().rooms);
    std::sort(rooms.begin(), rooms.end());
    EXPECT_EQ(rooms, (std::vector<std::size_t>{3, 3, 4}));

    // 390 free places; 400 players ask for one in the same moment, on all three servers.
    std::vector<RawClient*> crowd = Greeted(cluster, 400);
    for (RawClient* c : crowd)
        c->connection.Send(net::JoinRandom{});
    for (RawClient* c : crowd)
        c->connection.Flush();
    ASSERT_TRUE(
        cluster.PumpUntil([&] { return std::all_of(crowd.begin(), crowd.end(), Answered); }));
    std::map<std::string, int> members;
    int failed = 0;
    for (RawClient* c : hosts)
        ++members[c->log.joined[0].roomName];
    for (RawClient* c : crowd) {
        if (c->InRoom()) {
            ++members[c->log.joined[0].roomName];
        } else {
            ++failed;
            EXPECT_EQ(c->log.errors.size(), 0u);
        }
    }
    EXPECT_EQ(failed, 10);
    EXPECT_EQ(members.size(), 10u);
    for (const auto& [room, count] : members)
        EXPECT_EQ(count, 40) << room;
    std::uint64_t redirects = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(cluster.Server(i).Stats().largestRoom, 40u);
        redirects += cluster.Server(i).Stats().redirects;
    }
    EXPECT_EQ(cluster.Players(), 400u);
    EXPECT_GT(redirects, 100u);  // most rooms were on another server than the one asked
    // The directory agrees: every room has its 40 and none is offered any more.
    for (const auto& [room, count] : members)
        EXPECT_EQ(redis->Call({"HGET", "korvex:room:" + room, "players"}).text, "40") << room;
    EXPECT_EQ(redis->Call({"SCARD", "korvex:open:1.0"}).integer, 0);
}

TEST_F(SharedDirectory, APlayerSentToAnotherServerIsInTheRoomOnEveryPeerWithoutTheGameNoticing) {
    Cluster cluster(*redis, 3);
    ASSERT_TRUE(cluster.Registered());
    Game& a = cluster.AddGame(0);
    Game& b = cluster.AddGame(1);
    Game& c = cluster.AddGame(2);
    ASSERT_TRUE(Enter(cluster, a, "Ann", true));
    // The rest of the test depends on the room being on server 0, since only then do the games on
    // servers 1 and 2 have to be redirected.
    ASSERT_EQ(cluster.Server(0).Stats().rooms, 1u);
    for (Game* g : {&b, &c})
        ASSERT_TRUE(Enter(cluster, *g, "Bob", false));
    // Besides the full player lists, this waits until servers 1 and 2 have no connections left,
    // which shows that the redirected games dropped their first one.
    ASSERT_TRUE(cluster.PumpUntil([&] {
        return a.Room().Players().size() == 3 && b.Room().Players().size() == 3 &&
               c.Room().Players().size() == 3 && cluster.Server(1).Stats().connections == 0 &&
               cluster.Server(2).Stats().connections == 0;
    }));
    // The whole list is compared, so a disconnection or a second "connected" during the move would
    // show up.
    EXPECT_EQ(b.notices.lines, (std::vector<std::string>{"connected", "joined"}));
    EXPECT_EQ(c.notices.lines, (std::vector<std::string>{"connected", "joined"}));
    EXPECT_EQ(b.Room().RoomName(), a.Room().RoomName());
    // The loop above waits for each game to enter before the next one asks, so a, b and c are
    // numbers 1, 2 and 3.
    EXPECT_EQ(b.Room().LocalPlayerNumber(), 2);
    EXPECT_EQ(c.Room().MasterClientNumber(), 1);
    EXPECT_EQ(cluster.Server(0).Stats().players, 3u);
    EXPECT_EQ(cluster.Server(1).Stats().redirects, 1u);
    EXPECT_EQ(cluster.Server(2).Stats().redirects, 1u);

    // The redirected player plays as anyone: its object and buffered message reach every peer,
    // the others' states reach it, and it keeps the room's clock.
    const int car = (*b.Room().Instantiate("probe", {}, Quat::Identity()))
                        ->GetComponent<NetworkView>()
                        ->ViewId();
    // AllBuffered includes the sender, which is why the wait below expects one message on b's own
    // manager too.
    ASSERT_TRUE(b.managerView->Send("RPC_AddGameData", MessageTarget::AllBuffered, car, 7));
    const int aCar = (*a.Room().Instantiate("probe", {}, Quat::Identity()))
                         ->GetComponent<NetworkView>()
                         ->ViewId();
    // Three states read, rather than just an existing object, show that updates keep flowing in
    // both directions and not only the creation.
    ASSERT_TRUE(cluster.PumpUntil([&] {
        return a.ProbeOf(car) != nullptr && a.ProbeOf(car)->statesRead >= 3 &&
               c.ProbeOf(car) != nullptr && c.ProbeOf(car)->statesRead >= 3 &&
               b.ProbeOf(aCar) != nullptr && b.ProbeOf(aCar)->statesRead >= 3 &&
               a.manager->messages.size() == 1 && c.manager->messages.size() == 1 &&
               b.manager->messages.size() == 1;
    }));
    // The sender is b's number in the room it was moved to.
    EXPECT_EQ(c.manager->messages[0].info.sender, 2);
    EXPECT_NEAR(a.Room().RoomTime(), b.Room().RoomTime(), 0.005);

    // A room asked for through the server that holds one goes to one that holds none.
    Game& d = cluster.AddGame(0);
    ASSERT_TRUE(Enter(cluster, d, "Dee", true));
    EXPECT_EQ(d.notices.lines, (std::vector<std::string>{"connected", "joined"}));
    EXPECT_EQ(cluster.Server(0).Stats().rooms, 1u);
    // Servers 1 and 2 are both empty, so either may get the room; only the sum is certain.
    EXPECT_EQ(cluster.Server(1).Stats().rooms + cluster.Server(2).Stats().rooms, 1u);
    EXPECT_EQ(d.Room().LocalPlayerNumber(), 1);

    b.Room().LeaveRoom();
    ASSERT_TRUE(
        cluster.PumpUntil([&] { return a.notices.Has("left 2") && c.notices.Has("left 2"); }));
    // The object b created goes away with its player.
    EXPECT_EQ(a.ProbeOf(car), nullptr);
}

TEST_F(SharedDirectory, WhatTheGameAsksWhileARedirectIsFollowedHappensInItsOrder) {
    Cluster cluster(*redis, 2);
    ASSERT_TRUE(cluster.Registered());
    Game& a = cluster.AddGame(0);
    ASSERT_TRUE(Enter(cluster, a, "Ann", true));
    // Join and leave at once: the leave is for the room the join leads to, on the other server.
    Game& b = cluster.AddGame(1);
    ASSERT_TRUE(Connect(cluster, b, "Bob"));
    ASSERT_TRUE(b.Room().JoinRandomRoom());
    b.Room().LeaveRoom();
    // The "left 2" notice on a proves that b really entered the room as player 2 and then left.
    // The state alone would also fit a join that was simply dropped.
    ASSERT_TRUE(cluster.PumpUntil([&] {
        return b.Room().State() == RoomServiceState::ConnectedToMaster && a.notices.Has("left 2");
    }));
    EXPECT_EQ(cluster.Server(0).Stats().players, 1u);
    // The game had already asked to leave, so it is not told that it joined.
    EXPECT_EQ(b.notices.lines, (std::vector<std::string>{"connected"}));
    // Joining again works from where the connection went.
    ASSERT_TRUE(b.Room().JoinRandomRoom());
    ASSERT_TRUE(
        cluster.PumpUntil([&] { return b.Room().InRoom() && a.Room().Players().size() == 2; }));
    // Number 2 was used up by the short visit; numbers are not given out again within a room.
    EXPECT_EQ(b.Room().LocalPlayerNumber(), 3);
    EXPECT_EQ(b.notices.lines, (std::vector<std::string>{"connected", "joined"}));
}

TEST_F(SharedDirectory, TwoServersRacingForTheLastPlaceOfARoomGiveItOnce) {
    Cluster cluster(*redis, 3);
    ASSERT_TRUE(cluster.Registered());
    for (int round = 0; round < 8; ++round) {
        // The round shifts the starting server, so the roles rotate: round 0 has its host on
        // server 0, round 1 on server 1, round 3 on server 0 again.
        std::vector<RawClient*> three = Greeted(cluster, 3, round);
        RawClient& host = *three[0];
        // With room for two and the host inside, one place is left. Rooms from earlier rounds are
        // full by now, so this is the only place on offer.
        Send(host, net::CreateRoom{2, true, true});
        ASSERT_TRUE(cluster.PumpUntil([&] { return host.InRoom(); }));
        // The other two ask through two other servers in the same moment.
        three[1]->connection.Send(net::JoinRandom{});
        three[2]->connection.Send(net::JoinRandom{});
        three[1]->connection.Flush();
        three[2]->connection.Flush();
        ASSERT_TRUE(cluster.PumpUntil([&] { return Answered(three[1]) && Answered(three[2]); }));
        const int joined = (three[1]->InRoom() ? 1 : 0) + (three[2]->InRoom() ? 1 : 0);
        // Must stop the test on failure: picking a winner and a loser below only makes sense when
        // exactly one of them got in.
        ASSERT_EQ(joined, 1) << "round " << round;
        RawClient& winner = three[1]->InRoom() ? *three[1] : *three[2];
        RawClient& loser = three[1]->InRoom() ? *three[2] : *three[1];
        EXPECT_EQ(winner.log.joined[0].roomName, host.log.joined[0].roomName);
        EXPECT_EQ(loser.log.Count<net::JoinFailed>(), 1);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(cluster.Server(i).Stats().largestRoom, 2u);
    // Eight rooms of two; the losers are connected but not counted as players.
    EXPECT_EQ(cluster.Players(), 16u);
    // No place is left promised twice: every room's players and promises are within its size.
    for (const std::string& key : redis->Strings({"KEYS", "korvex:room:*"})) {
        // The KEYS pattern also matches the sets of promised places, which are not rooms and have
        // no players field.
        if (key.ends_with(":pending")) continue;
        const int players = std::stoi(redis->Call({"HGET", key, "players"}).text);
        // A missing set counts as 0 in Redis, so a room with no outstanding promises gives 2 + 0.
        const long long promised = redis->Call({"ZCARD", key + ":pending"}).integer;
        EXPECT_EQ(players + promised, 2) << key;
    }
}

TEST_F(SharedDirectory, TicketsAreRedeemedOnceOnTheirServerAndLapseIntoFreePlaces) {
    net::RedisDirectorySettings settings = Cluster::Directory();
    // Promises last one second here, so that the wait of 1.2 further down outlives them.
    settings.ticketMs = 1000;
    Cluster cluster(*redis, 2, test::Network::Defaults(), settings);
    ASSERT_TRUE(cluster.Registered());
    net::RedisRoomDirectory& a = cluster.DirectoryOf(0);
    net::RedisRoomDirectory& b = cluster.DirectoryOf(1);
    // Requests of the directories themselves, answered as the servers' loops poll them.
    auto reserve = [&](net::RoomDirectory& d) {
        // The optional separates "not answered yet" from an answer that is a failure. If pumping
        // gives up, the caller gets a failed result saying "no answer".
        std::optional<Result<net::Placement>> out;
        d.ReserveRandom("1.0", [&](Result<net::Placement> r) { out = std::move(r); });
        EXPECT_TRUE(cluster.PumpUntil([&] { return out.has_value(); }));
        return out.value_or(Result<net::Placement>(Fail("no answer")));
    };
    auto redeem = [&](net::RoomDirectory& d, const std::string& ticket,
                      const std::string& version) {
        std::optional<Result<net::Redeemed>> out;
        d.Redeem(ticket, version, [&](Result<net::Redeemed> r) { out = std::move(r); });
        EXPECT_TRUE(cluster.PumpUntil([&] { return out.has_value(); }));
        return out.value_or(Result<net::Redeemed>(Fail("no answer")));
    };

    std::optional<Result<net::Placement>> created;
    a.CreateRoom(net::RoomSpec{"1.0", 2, true, true},
                 [&](Result<net::Placement> r) { created = std::move(r); });
    ASSERT_TRUE(cluster.PumpUntil([&] { return created.has_value(); }));
    ASSERT_TRUE(*created);
    // The room has to be on a's server, because the checks below rely on b being sent to another
    // server and on a redeeming the tickets.
    ASSERT_TRUE((*created)->Here());
    const std::string room = (*created)->room;

    // The second place is promised to a player of the other server; a third finds none.
    Result<net::Placement> first = reserve(b);
    ASSERT_TRUE(first) << first.error();
    ASSERT_FALSE(first->Here());
    EXPECT_EQ(first->server, a.PublicAddress());
    // The unredeemed promise already holds the second place, so a room of two has nothing left
    // although only one player is counted in it.
    Result<net::Placement> none = reserve(b);
    ASSERT_FALSE(none);
    EXPECT_TRUE(none.failure().Is(net::DirectoryProblem::NoFreePlace));
    // A ticket counts only on its server and for its game version.
    const struct {
        net::RoomDirectory* directory;
        std::string ticket;
        std::string version;
        // The last two rows differ in form: 32 hexadecimal digits look like a ticket but match no
        // promise, so they are reported as expired, while other text is refused as not being a
        // ticket at all.
        std::string why;
    } refused[] = {
        {&b, first->ticket, "1.0", "the ticket is for another server"},
        {&a, first->ticket, "1.1", "the ticket is for another game version"},
        {&a, "not a ticket", "1.0", "not a ticket of this service"},
        {&a, std::string(32, 'f'), "1.0", "the ticket has expired"},
    };
    for (const auto& r : refused) {
        Result<net::Redeemed> got = redeem(*r.directory, r.ticket, r.version);
        ASSERT_FALSE(got) << r.why;
        EXPECT_TRUE(got.failure().Is(net::DirectoryProblem::BadTicket)) << r.why;
        EXPECT_EQ(got.error(), r.why);
    }

    // Unredeemed, the promise lapses and the place is offered again.
    cluster.PumpFor(1.2);
    // This would fail with NoFreePlace, as the request before it did, if the first promise still
    // held the place.
    Result<net::Placement> second = reserve(b);
    ASSERT_TRUE(second) << second.error();
    // The old ticket stays dead even though the same place has been promised again under a new
    // one.
    EXPECT_FALSE(redeem(a, first->ticket, "1.0"));
    Result<net::Redeemed> got = redeem(a, second->ticket, "1.0");
    ASSERT_TRUE(got) << got.error();
    EXPECT_EQ(got->room, room);
    // The ticket came from a random join, so redeeming it leads to a room that already exists.
    EXPECT_FALSE(got->created);
    EXPECT_FALSE(redeem(a, second->ticket, "1.0"));  // once
    // The creator was counted when the room was made and the second player when the ticket was
    // redeemed: 1 + 1 = 2. The refused second redemption must not have added a third.
    EXPECT_EQ(redis->Call({"HGET", "korvex:room:" + room, "players"}).text, "2");
    EXPECT_EQ(redis->Call({"SISMEMBER", "korvex:open:1.0", room}).integer, 0);
}

TEST_F(SharedDirectory, APlayerHoldsOnePromiseAtATimeAndItGoesBackAsThePlayerGoes) {
    Cluster cluster(*redis, 2);
    ASSERT_TRUE(cluster.Registered());
    Game& a = cluster.AddGame(0);
    ASSERT_TRUE(Connect(cluster, a, "Ann"));
    ASSERT_TRUE(a.Room().CreateRoom(RoomOptions{3}));
    ASSERT_TRUE(cluster.PumpUntil([&] { return a.Room().InRoom(); }));
    const std::string promised = "korvex:room:" + a.Room().RoomName() + ":pending";
    // A connection on the other server keeps joins waiting and redeems none of its tickets.
    test::HostileClient hoarder("127.0.0.2", cluster.Server(1).Port(), 1);
    auto pump = [&](const std::function<bool()>& done) {
        return cluster.PumpUntil([&] {
            hoarder.Service();
            return done();
        });
    };
    ASSERT_TRUE(pump([&] { return hoarder.Links()[0].greeted; }));
    for (int i = 0; i < 8; ++i)
        hoarder.Send(0, net::JoinRandom{});
    const test::HostileClient::Link& link = hoarder.Links()[0];
    ASSERT_TRUE(pump([&] { return link.redirects.size() + link.joinFailed == 8; }));
    EXPECT_EQ(link.redirects.size(), 8u) << "each request takes the place of the last";
    EXPECT_EQ(redis->Call({"ZCARD", promised}).integer, 1);
    // The room's third place is still there for a player.
    Game& b = cluster.AddGame(1);
    ASSERT_TRUE(Enter(cluster, b, "Bob", false));
    EXPECT_EQ(a.Room().Players().size(), 2u);
    // Gone from the server that asked, the promise counts no more, long before it lapses.
    hoarder.Leave();
    ASSERT_TRUE(pump([&] { return redis->Call({"ZCARD", promised}).integer == 0; }));
    EXPECT_EQ(redis->Call({"SISMEMBER", "korvex:open:1.0", a.Room().RoomName()}).integer, 1);
}

TEST_F(SharedDirectory, AKilledServerLeavesTheDirectoryWithinItsExpiryAndIsNeverJoinedAgain) {
    Cluster cluster(*redis, 1);
    ASSERT_TRUE(cluster.Registered());
    test::ChildProcess killed({KORVEX_SERVER_BINARY, "--port", "0", "--bind", "127.0.0.1",
                               "--log-level", "warn", "--redis",
                               "redis://127.0.0.1:" + std::to_string(redis->Port()), "--heartbeat",
                               "100", "--heartbeat-expiry", "1000"});
    const std::string line = killed.ReadLine();
    const std::string prefix = "korvex-server: listening on 127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    net::RoomClientSettings there = cluster.ClientSettings(0);
    there.server->port = static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));
    cluster.games.push_back(std::make_unique<Game>(there));
    Game& g = *cluster.games.back();
    ASSERT_TRUE(cluster.PumpUntil([&] {
        return redis->Call({"SCARD", "korvex:servers"}).integer == 2;
    }));
    std::string killedId;
    for (const std::string& id : redis->Strings({"SMEMBERS", "korvex:servers"})) {
        if (id != cluster.DirectoryOf(0).ServerId()) killedId = id;
    }
    // A room on the doomed server, which a player of the other one joins.
    ASSERT_TRUE(Enter(cluster, g, "Gus", true));
    RawClient& early = *Greeted(cluster, 1)[0];
    Send(early, net::JoinRandom{});
    ASSERT_TRUE(cluster.PumpUntil([&] { return early.InRoom(); }));
    EXPECT_EQ(cluster.Server(0).Stats().redirects, 1u);

    killed.Kill();
    // Its entry lives on at most for the expiry from its last heartbeat: Redis's own clock says.
    const long long left = redis->Call({"PTTL", "korvex:server:" + killedId}).integer;
    EXPECT_NE(left, -1) << "an entry that never expires";
    EXPECT_LE(left, 1000);
    ASSERT_TRUE(cluster.PumpUntil(
        [&] {
            return redis->Call({"EXISTS", "korvex:server:" + killedId}).integer == 0;
        }));
    // Its players are told, as when any server goes.
    ASSERT_TRUE(cluster.PumpUntil(
        [&] { return g.notices.Has("disconnected: lost the connection to the server"); }));

    // Its room, with 38 free places, is never offered again.
    std::vector<RawClient*> late = Greeted(cluster, 5);
    for (RawClient* c : late)
        Send(*c, net::JoinRandom{});
    ASSERT_TRUE(cluster.PumpUntil([&] { return std::all_of(late.begin(), late.end(), Answered); }));
    for (RawClient* c : late)
        EXPECT_EQ(c->log.Count<net::JoinFailed>(), 1);
    EXPECT_EQ(cluster.Server(0).Stats().redirects, 1u);
    // What was left of it is cleared by the next heartbeat of the server still alive.
    EXPECT_TRUE(cluster.PumpUntil([&] {
        return redis->Strings({"SMEMBERS", "korvex:servers"}) ==
                   std::vector<std::string>{cluster.DirectoryOf(0).ServerId()} &&
               redis->Strings({"KEYS", "korvex:*" + killedId + "*"}).empty();
    }));
    EXPECT_EQ(redis->Call({"SCARD", "korvex:open:1.0"}).integer, 0);
}

TEST_F(SharedDirectory, WhileRedisIsAwayRoomsPlayOnAndNewJoinsFailUntilTheServersRegisterAgain) {
    Cluster cluster(*redis, 2);
    ASSERT_TRUE(cluster.Registered());
    Game& a = cluster.AddGame(0);
    Game& b = cluster.AddGame(0);
    ASSERT_TRUE(Enter(cluster, a, "Ann", true));
    ASSERT_TRUE(Enter(cluster, b, "Bob", false));
    const std::string room = a.Room().RoomName();
    const int car = (*a.Room().Instantiate("probe", {}, Quat::Identity()))
                        ->GetComponent<NetworkView>()
                        ->ViewId();
    ASSERT_TRUE(cluster.PumpUntil([&] { return b.ProbeOf(car) != nullptr; }));

    redis->Stop();
    const int before = b.ProbeOf(car)->statesRead;
    // Ten more states after Redis stopped show that play goes on, beyond what may already have
    // been on its way.
    ASSERT_TRUE(cluster.PumpUntil([&] { return b.ProbeOf(car)->statesRead >= before + 10; }));
    // Joining and creating fail as a connection that could not be made.
    Game& c = cluster.AddGame(1);
    Game& d = cluster.AddGame(0);
    // Connecting still works without Redis; only requests that need the directory fail.
    ASSERT_TRUE(Connect(cluster, c, "Cat"));
    ASSERT_TRUE(Connect(cluster, d, "Dan"));
    ASSERT_TRUE(c.Room().JoinRandomRoom());
    ASSERT_TRUE(d.Room().CreateRoom());
    const std::string failure = "failed: the room directory is unavailable; try again later";
    ASSERT_TRUE(
        cluster.PumpUntil([&] { return c.notices.Has(failure) && d.notices.Has(failure); }));
    EXPECT_EQ(c.notices.lines, (std::vector<std::string>{"connected", failure}));
    // Dan's failed creation must not leave a room behind on the server he asked.
    EXPECT_EQ(cluster.Server(0).Stats().rooms, 1u);
    EXPECT_EQ(a.Room().Players().size(), 2u);

    // Redis comes back empty; the servers tell it everything again, and joining works.
    ASSERT_TRUE(redis->Start());
    ASSERT_TRUE(cluster.Registered());
    // The server holding the room has to publish it again with both its players. Joining before
    // that could find no open room.
    ASSERT_TRUE(cluster.PumpUntil([&] {
        return redis->Call({"HGET", "korvex:room:" + room, "players"}).text == "2";
    }));
    // Eve asks through the server that does not hold the room, so she can only get in if the
    // refilled directory leads her there.
    Game& e = cluster.AddGame(1);
    ASSERT_TRUE(Connect(cluster, e, "Eve"));
    ASSERT_TRUE(e.Room().JoinRandomRoom());
    ASSERT_TRUE(
        cluster.PumpUntil([&] { return e.Room().InRoom() && a.Room().Players().size() == 3; }));
    EXPECT_EQ(e.Room().RoomName(), room);
    EXPECT_EQ(e.notices.lines, (std::vector<std::string>{"connected", "joined"}));
}

TEST(SharedDirectoryPassword, ThePasswordReachesRedisButNeitherTheLogNorTheProcessList) {
    if (!test::RedisProcess::Installed())
        GTEST_SKIP() << "redis-server is not installed (./test installs it)";
    test::RedisProcess redis({"--requirepass", "s3cret"});
    redis.SetClientPassword("s3cret");
    ASSERT_TRUE(redis.Start());
    const std::string where = "127.0.0.1:" + std::to_string(redis.Port());
    // Each server's output goes to files of a scratch folder: NAME and NAME.err.
    std::string folder =
        (std::filesystem::temp_directory_path() / "korvex-password-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    auto start = [&](const std::string& name, const std::string& url,
                     std::vector<std::string> more = {}) {
        std::vector<std::string> args{KORVEX_SERVER_BINARY, "--port", "0", "--bind", "127.0.0.1",
                                      "--log-level", "debug", "--redis", url, "--heartbeat", "100",
                                      "--heartbeat-expiry", "1000"};
        args.insert(args.end(), more.begin(), more.end());
        return std::make_unique<test::ChildProcess>(args, folder + "/" + name);
    };
    auto log = [&](const std::string& name) {
        std::ifstream in(folder + "/" + name + ".err");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto until = [](const std::function<bool()>& done) {
        for (int i = 0; i < 250 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return done();
    };
    auto registered = [&](long long servers) {
        return until([&] { return redis.Call({"SCARD", "korvex:servers"}).integer == servers; });
    };
    std::unique_ptr<test::ChildProcess> inUrl = start("url", "redis://:s3cret@" + where);
    ASSERT_TRUE(registered(1)) << log("url");
    std::ifstream cmdline("/proc/" + std::to_string(inUrl->Pid()) + "/cmdline");
    const std::string arguments((std::istreambuf_iterator<char>(cmdline)),
                                std::istreambuf_iterator<char>());
    EXPECT_EQ(arguments.find("s3cret"), std::string::npos);
    EXPECT_NE(arguments.find("redis://:******@"), std::string::npos);

    // From the environment, it is out of sight from the start.
    setenv("KORVEX_REDIS_PASSWORD", "s3cret", 1);
    std::unique_ptr<test::ChildProcess> inEnvironment = start("environment", "redis://" + where);
    setenv("KORVEX_REDIS_PASSWORD", "wrong-one", 1);
    std::unique_ptr<test::ChildProcess> wrong = start("wrong", "redis://" + where);
    unsetenv("KORVEX_REDIS_PASSWORD");
    ASSERT_TRUE(registered(2));
    EXPECT_TRUE(until([&] {
        return log("wrong").find("refused the password") != std::string::npos;
    })) << log("wrong");

    // From a file only its owner reads (as systemd's credential hands it over), out of sight
    // as well.
    const std::string file = folder + "/redis-password";
    std::ofstream(file) << "s3cret\n";
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::unique_ptr<test::ChildProcess> inFile =
        start("file", "redis://" + where, {"--redis-password-file", file});
    ASSERT_TRUE(registered(3)) << log("file");

    // Stopped, they leave the directory.
    EXPECT_EQ(inUrl->Stop(), 0);
    EXPECT_EQ(inEnvironment->Stop(), 0);
    EXPECT_EQ(wrong->Stop(), 0);
    EXPECT_EQ(inFile->Stop(), 0);
    EXPECT_EQ(redis.Call({"SCARD", "korvex:servers"}).integer, 0);
    EXPECT_NE(log("url").find("redis-password-file keeps it out of sight"), std::string::npos);
    EXPECT_NE(log("url").find("room directory at redis://:***@" + where), std::string::npos)
        << log("url");
    EXPECT_EQ(log("environment").find("KORVEX_REDIS_PASSWORD"), std::string::npos);
    EXPECT_EQ(log("file").find("password"), std::string::npos) << log("file");
    for (const std::string name : {"url", "environment", "wrong", "file"}) {
        EXPECT_EQ(log(name).find("s3cret"), std::string::npos) << log(name);
        EXPECT_EQ(log(name).find("wrong-one"), std::string::npos) << log(name);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace
}  // namespace korvex
