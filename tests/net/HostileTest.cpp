// Hostile players: floods of connections that ask for nothing, clients that never greet or go
// silent, send times far from the clock, and cars that claim what no car can do.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "HostileClient.h"
#include "NetHarness.h"
#include "net/protocol/ItemCodec.h"
#include "net/server/CarStateCheck.h"
#include "net/server/OffenceLog.h"
#include "net/server/Room.h"
#include "net/server/Session.h"

namespace korvex {
namespace {

using test::Game;
using test::HostileClient;
using test::Network;
using test::RawClient;
using test::Send;

// The server's log lines, and how many of them hold a text.
struct LogLines {
    std::vector<std::string> lines;
    // The sink captures this object's address, so once attached it must stay where it is.
    void Attach(net::RoomServer& server) {
        server.SetLogSink([this](net::LogLevel, const std::string& line) { lines.push_back(line); },
                          net::LogLevel::Info);
    }
    // Counts lines, not occurrences: a line that holds the text twice counts once.
    int With(const std::string& text) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
            return l.find(text) != std::string::npos;
        }));
    }
};

// The hostile client is serviced inside the condition, before `done`, so each check sees what has
// just arrived. With two hostile clients in a test, only the one passed here is serviced.
bool PumpWith(Network& net, HostileClient& hostile, const std::function<bool()>& done) {
    return net.PumpUntil([&] {
        hostile.Service();
        return done();
    });
}

// Goes through the steps in order and gives up at the first that fails. With `create` false it
// needs a room that somebody has already made, since it joins a random one.
bool EnterRoom(Network& net, Game& g, const std::string& name, bool create) {
    if (!g.Room().Connect("1.0", name)) return false;
    if (!net.PumpUntil([&] { return g.Room().State() == RoomServiceState::ConnectedToMaster; }))
        return false;
    if (create ? !g.Room().CreateRoom() : !g.Room().JoinRandomRoom()) return false;
    return net.PumpUntil([&] { return g.Room().InRoom(); });
}

// Uses EXPECT because ASSERT returns without a value, which a function with a result cannot do.
// After a failed greeting the client is still returned, and the test goes on.
RawClient& GreetedRaw(Network& net) {
    RawClient& c = net.AddRaw();
    EXPECT_TRUE(net.PumpUntil([&] { return c.Greeted(); }));
    return c;
}

// Of 20 connections with a cap of 8, 12 must be refused. The wait is for these 12 closings, after
// which the other 8 have to be the greeted ones.
TEST(Hostile, AFloodFromOneAddressGetsItsFewConnectionsAndAPlayerStillGetsIn) {
    net::ServerSettings settings = Network::Defaults();
    settings.maxPerAddress = 8;
    LogLines log;  // outlives the server, which logs as it stops
    Network net(settings);
    log.Attach(net.server);
    HostileClient flood("127.0.0.2", net.server.Port(), 20);
    ASSERT_TRUE(
        PumpWith(net, flood, [&] { return flood.ClosedWith(net::ErrorCode::AddressLimit) == 12; }))
        << flood.ClosedWith(net::ErrorCode::AddressLimit) << " refused";
    EXPECT_EQ(flood.Count(&HostileClient::Link::greeted), 8);
    // Read before the player is added, who would make it 9.
    EXPECT_EQ(net.server.Stats().connections, 8u);
    // A player from another address gets in at once.
    Game& player = net.AddGame();
    ASSERT_TRUE(EnterRoom(net, player, "Ann", true));
    // Twelve refusals, one line; the rest is counted for the interval's end.
    EXPECT_EQ(log.With("refused: more than 8 connections from this address"), 1);
    EXPECT_EQ(flood.ClosedWith(net::ErrorCode::Idle), 0) << "idle for less than the limit";
}

TEST(Hostile, ConnectionsOutsideARoomThatAskForNothingAreClosedAfterTheIdleLimit) {
    net::ServerSettings settings = Network::Defaults();
    settings.idleTimeoutMs = 1000;
    LogLines log;
    Network net(settings);
    log.Attach(net.server);
    Game& player = net.AddGame();
    ASSERT_TRUE(EnterRoom(net, player, "Ann", true));
    HostileClient idle("127.0.0.2", net.server.Port(), 4);
    ASSERT_TRUE(
        PumpWith(net, idle, [&] { return idle.Count(&HostileClient::Link::greeted) == 4; }));
    // Taken when the client has seen all four greetings, which is later than the server sent them.
    // The idle time may thus have begun earlier, hence the 300 ms of slack below: 700 ms measured
    // from here is enough.
    const std::int64_t greetedUs = net.server.NowUs();
    ASSERT_TRUE(PumpWith(net, idle, [&] { return idle.ClosedWith(net::ErrorCode::Idle) == 4; }));
    EXPECT_GE(net.server.NowUs() - greetedUs, 1'000'000 - 300'000) << "idle for about a second";
    for (const HostileClient::Link& link : idle.Links())
        EXPECT_EQ(link.errors.at(0).reason, "idle for 1 s outside a room");
    // Four connections are closed but one line is logged, because they share an address and a
    // reason; OffencesAreLoggedOnceAndCountedForTheInterval covers that rule.
    EXPECT_EQ(log.With("disconnected: idle for 1 s outside a room"), 1)
        << ::testing::PrintToString(log.lines);
    EXPECT_TRUE(player.Room().InRoom()) << "a player in a room is never idle";
    EXPECT_EQ(net.server.Stats().connections, 1u);
}

TEST(Hostile, AFullServerClosesItsLongestIdleConnectionForANewPlayerAndElseRefuses) {
    net::ServerSettings settings = Network::Defaults();
    settings.maxConnections = 3;
    Network net(settings);
    Game& a = net.AddGame();
    ASSERT_TRUE(EnterRoom(net, a, "Ann", true));
    HostileClient idle("127.0.0.2", net.server.Port(), 1);
    ASSERT_TRUE(
        PumpWith(net, idle, [&] { return idle.Count(&HostileClient::Link::greeted) == 1; }));
    // Started only after the first hostile connection is greeted, which fixes the order: `idle`
    // has been idle longer than `later` and must be the first to go. Ann and these two fill the
    // three places.
    HostileClient later("127.0.0.3", net.server.Port(), 1);
    ASSERT_TRUE(
        PumpWith(net, later, [&] { return later.Count(&HostileClient::Link::greeted) == 1; }));

    // Full: each new player takes the place of the connection idle the longest.
    Game& b = net.AddGame();
    ASSERT_TRUE(EnterRoom(net, b, "Bob", false));
    ASSERT_TRUE(PumpWith(net, idle, [&] { return idle.ClosedWith(net::ErrorCode::Idle) == 1; }));
    // The wait above serviced only `idle`. Without this call the check that `later` is still open
    // would look at an old record and could not fail.
    later.Service();
    EXPECT_EQ(idle.Links()[0].errors.at(0).reason, "closed to make room for a new connection");
    EXPECT_EQ(later.ClosedWith(net::ErrorCode::Idle), 0);
    Game& c = net.AddGame();
    ASSERT_TRUE(EnterRoom(net, c, "Cid", false));
    ASSERT_TRUE(PumpWith(net, later, [&] { return later.ClosedWith(net::ErrorCode::Idle) == 1; }));

    // Everyone is in a room: the next is told there is no place.
    Game& d = net.AddGame();
    ASSERT_TRUE(d.Room().Connect("1.0", "Dan"));
    ASSERT_TRUE(net.PumpUntil([&] { return !d.notices.lines.empty(); }));
    EXPECT_EQ(d.notices.lines,
              (std::vector<std::string>{"failed: the server has no connection free"}));
    // Ann, Bob and Cid: Dan's attempt pushed nobody out of the room.
    EXPECT_EQ(a.Room().Players().size(), 3u);
}

// The last constructor argument turns the greeting off, so the links come up but send no Hello.
// Each must receive the error with its reason before the close, not just the close code.
TEST(Hostile, ConnectionsThatNeverGreetAreClosedWithCode8InOneLogLine) {
    net::ServerSettings settings = Network::Defaults();
    settings.helloTimeoutMs = 300;
    LogLines log;  // outlives the server, which logs as it stops
    Network net(settings);
    log.Attach(net.server);
    HostileClient mute("127.0.0.2", net.server.Port(), 6, false);
    ASSERT_TRUE(
        PumpWith(net, mute, [&] { return mute.ClosedWith(net::ErrorCode::HelloTimeout) == 6; }));
    for (const HostileClient::Link& link : mute.Links()) {
        ASSERT_EQ(link.errors.size(), 1u);
        EXPECT_EQ(link.errors[0].code, net::ErrorCode::HelloTimeout);
        EXPECT_EQ(link.errors[0].reason, "no greeting in time");
    }
    EXPECT_EQ(log.With("disconnected: no greeting in time"), 1);
    EXPECT_EQ(net.server.Stats().kicked, 6u);
}

TEST(Hostile, AClientThatGoesSilentLeavesItsRoomOnceTheTimeoutHasPassed) {
    Network net;
    Game& a = net.AddGame();
    ASSERT_TRUE(EnterRoom(net, a, "Ann", true));
    RawClient& gone = GreetedRaw(net);
    Send(gone, net::JoinRandom{});
    // Waits for both sides: Ann's game must already list the second player, or there would be no
    // leaving for it to notice.
    ASSERT_TRUE(net.PumpUntil([&] { return gone.InRoom() && a.Room().Players().size() == 2; }));
    gone.connection.Abandon();
    const std::int64_t silentFrom = net.server.NowUs();
    // Widened to 64 bits before the multiplication, so that milliseconds turned into microseconds
    // cannot overflow an int.
    const std::int64_t timeout = std::int64_t{net.server.Settings().timeoutMs} * 1000;
    // By the server's clock, a moment past the timeout (its check runs four times a second).
    net.PumpUntil([&] { return net.server.NowUs() >= silentFrom + timeout + 600'000; });
    // The silent client joined second, so its player number is 2.
    EXPECT_TRUE(a.notices.Has("left 2"));
    EXPECT_EQ(net.server.Stats().connections, 1u);
}

// The four offsets close in on the accepted window from both sides: its edge lies between 500 and
// 1500 ms ahead of the server's clock and between 9000 and 11000 ms behind it. Each claim is sent
// both as a room message and as a state, since the two travel as different message types and both
// must be corrected.
TEST(Hostile, SendTimesFarFromTheServersClockAreReplacedByItsOwn) {
    Network net;
    RawClient& sender = GreetedRaw(net);
    Send(sender, net::CreateRoom{40, true, true});
    ASSERT_TRUE(net.PumpUntil([&] { return sender.InRoom(); }));
    RawClient& receiver = GreetedRaw(net);
    Send(receiver, net::JoinRandom{});
    ASSERT_TRUE(net.PumpUntil([&] { return receiver.InRoom(); }));
    const std::uint32_t view = sender.log.joined[0].firstViewId;
    Send(sender, net::InstantiateRequest{view, {"probe", {}, Quat::Identity()}});
    std::vector<std::uint8_t> items;
    ASSERT_TRUE(net::EncodeItems(std::vector<NetValue>{std::int32_t{1}}, 8, 64, items));

    const struct {
        std::int32_t offsetMs;  // from the server's clock
        bool kept;
    } cases[] = {{500, true}, {1500, false}, {-9000, true}, {-11000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offsetMs);
        const auto now = static_cast<std::uint32_t>(net.server.NowUs() / 1000);
        // Unsigned addition wraps modulo 2^32, so a negative offset subtracts: with `now` at
        // 20000, -9000 gives 11000. With `now` below 9000 the claim wraps to a very large number
        // that still means 9 s ago.
        const std::uint32_t claimed = now + static_cast<std::uint32_t>(c.offsetMs);
        // The counts before sending let the wait below tell this round's relay and state from
        // those of earlier rounds.
        const std::size_t relays = receiver.log.relays.size();
        const std::size_t states = receiver.log.stateSendTimes.size();
        Send(sender, net::RoomMessageRequest{1, "RPC_When", false, claimed, {items}});
        sender.connection.Send(net::StateUpdate{view, claimed, {items}});
        sender.connection.Flush();
        ASSERT_TRUE(net.PumpUntil([&] {
            return receiver.log.relays.size() > relays &&
                   receiver.log.stateSendTimes.size() > states;
        }));
        // A replaced time has no exact expected value, but the server must have stamped it between
        // `now`, read before sending, and this reading after the arrival.
        const auto after = static_cast<std::uint32_t>(net.server.NowUs() / 1000);
        for (const std::uint32_t stamped :
             {receiver.log.relays.back().sendTime, receiver.log.stateSendTimes.back()}) {
            if (c.kept) {
                EXPECT_EQ(stamped, claimed);
            } else {
                EXPECT_GE(stamped, now);
                EXPECT_LE(stamped, after);
            }
        }
    }
}

// Works on a Room directly, without a network, so that 70,000 joins run quickly. That is more than
// 16 bits can number, so the counter has to wrap during the loop while the stayer still holds
// number 1.
TEST(Hostile, PlayerNumbersAreNeverHeldTwiceNorZeroPastSixtyFiveThousandJoins) {
    net::Room room("room-1", "1.0", 40);
    net::Session stayer;
    stayer.number = room.Add(stayer);
    ASSERT_EQ(stayer.number, 1);
    net::Session visitor;
    for (int join = 0; join < 70'000; ++join) {
        visitor.number = room.Add(visitor);
        ASSERT_NE(visitor.number, 0) << "join " << join;
        ASSERT_NE(visitor.number, stayer.number) << "join " << join;
        // Frees the number each round, so the room never holds more than the stayer and one
        // visitor.
        room.Remove(visitor);
    }
    // Numbers 2..65535 in turn, past 0 and the stayer's 1.
    visitor.number = room.Add(visitor);
    // The visitor cycles through 65,534 numbers. 70,000 % 65,534 is 4,466, so the join after the
    // loop gets 4,468.
    EXPECT_EQ(visitor.number, 2 + 70'000 % 65'534);
    EXPECT_EQ(room.Master(), 1);
}

TEST(Hostile, OffencesAreLoggedOnceAndCountedForTheInterval) {
    std::vector<std::string> lines;
    net::OffenceLog log;
    log.SetSink([&](net::LogLevel, const std::string& l) { lines.push_back(l); },
                net::LogLevel::Info);
    // The first of the hundred notes is logged and the other 99 are counted. Their times run from
    // 0 to 99,000 microseconds, well within one interval.
    for (int i = 0; i < 100; ++i)
        log.Note("10.0.0.1", 8, net::LogLevel::Warn, "#1 10.0.0.1:5", "disconnected: no greeting",
                 i * 1000);
    // Another address with the same code, then the first address with another code: each gets a
    // line of its own, since repeats are counted per address and code together. That makes three
    // lines.
    log.Note("10.0.0.2", 8, net::LogLevel::Warn, "#2 10.0.0.2:5", "disconnected: no greeting", 0);
    log.Note("10.0.0.1", 3, net::LogLevel::Warn, "#3 10.0.0.1:6", "disconnected: too many", 0);
    EXPECT_EQ(lines.size(), 3u);
    log.Flush(net::OffenceLog::kIntervalUs - 1);
    EXPECT_EQ(lines.size(), 3u);
    // The interval runs from the first note at time 0, so one microsecond earlier nothing was due.
    // Only the offence that was repeated gets a summary; the two noted once add no line, which
    // gives four and not six.
    log.Flush(net::OffenceLog::kIntervalUs);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "10.0.0.1: 99 more times in 10 s: disconnected: no greeting");
    // A quiet interval ends the count; the next offence is logged at once again.
    log.Flush(3 * net::OffenceLog::kIntervalUs);
    log.Note("10.0.0.1", 8, net::LogLevel::Warn, "#4 10.0.0.1:7", "disconnected: no greeting",
             3 * net::OffenceLog::kIntervalUs);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[4], "#4 10.0.0.1:7 disconnected: no greeting");
}

// A car's eleven items as the game streams them.
std::vector<std::uint8_t> CarState(float speed, const Vec3& position, const Vec3& estimate = {}) {
    std::vector<std::uint8_t> out;
    // The order and types here are what make the server read this as a car's stream. Speed is the
    // fifth item, position the ninth and estimate the tenth, and the cases below spoil one of
    // these at a time.
    EXPECT_TRUE(net::EncodeItems(
        std::vector<NetValue>{std::int32_t{1000}, std::int32_t{0}, std::int32_t{0}, false, speed,
                              15.0f, std::string("Eve"), std::int32_t{0}, position, estimate,
                              Quat::Identity()},
        net::kMaxStateItems, net::kMaxStateBytes, out));
    return out;
}

// Each cheat joins Ann's room, makes a car, streams one honest state and then the impossible one.
// The server must close that connection with a reason that fits the case, and leave Ann in her
// room.
TEST(Hostile, ACarStreamingWhatNoCarCanDoIsClosedWithAReason) {
    Network net;
    Game& a = net.AddGame();
    ASSERT_TRUE(EnterRoom(net, a, "Ann", true));
    const Vec3 spawn{300, 0.6f, 300};
    // Every state breaks the one bound its reason names. 3.4e38 is still a finite float, so the
    // speed limit itself has to catch it. (1000, 1000) lies within the arena, whereas z 1300 does
    // not, so the jump of about 989 units from the honest position is refused for its distance.
    const struct {
        const char* what;
        std::vector<std::uint8_t> state;
        const char* reason;  // part of it
    } cases[] = {
        {"the fastest float", CarState(3.4e38f, spawn), "speed 3.4e+38, more than a car reaches"},
        {"off the grid", CarState(20, {300, 0.6f, 1300}), "is off the arena"},
        {"up in the air", CarState(20, {300, 500, 300}), "is off the arena"},
        {"across the arena at once", CarState(20, {1000, 0.6f, 1000}), "farther than a car can"},
        {"a velocity no car has", CarState(20, spawn, {0, 0, 1e6f}), "a velocity of 1e+06"},
    };
    std::vector<RawClient*> cheats;
    for (const auto& c : cases) {
        RawClient& cheat = GreetedRaw(net);
        Send(cheat, net::JoinRandom{});
        ASSERT_TRUE(net.PumpUntil([&] { return cheat.InRoom(); }));
        const std::uint32_t view = cheat.log.joined[0].firstViewId;
        Send(cheat, net::InstantiateRequest{view, {"7", spawn, Quat::Identity()}});
        // An honest state first: it passes and reaches the others.
        const std::vector<std::uint8_t> honest = CarState(16, spawn + Vec3{0, 0, 0.8f});
        cheat.connection.Send(net::StateUpdate{view, 0, {honest}});
        cheat.connection.Send(net::StateUpdate{view, 0, {c.state}});
        cheat.connection.Flush();
        // Kept while further clients are added, so AddRaw must not move the earlier ones. The
        // order matches `cases`, which the checks below index in step.
        cheats.push_back(&cheat);
    }
    ASSERT_TRUE(net.PumpUntil([&] {
        return std::all_of(cheats.begin(), cheats.end(),
                           [](RawClient* c) { return c->log.closed; });
    }));
    for (std::size_t i = 0; i < cheats.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const net::ServerError& e = cheats[i]->log.errors.at(0);
        EXPECT_EQ(e.code, net::ErrorCode::ImpossibleState);
        // The detail names the offending object by its view id.
        EXPECT_EQ(e.detail, cheats[i]->log.joined[0].firstViewId);
        EXPECT_NE(e.reason.find(cases[i].reason), std::string::npos) << e.reason;
    }
    // A car made off the arena is refused as it is made.
    RawClient& far = GreetedRaw(net);
    Send(far, net::JoinRandom{});
    ASSERT_TRUE(net.PumpUntil([&] { return far.InRoom(); }));
    // x is -500, and no state follows: making the car must be enough to get the connection closed.
    Send(far, net::InstantiateRequest{far.log.joined[0].firstViewId, {"12", {-500, 0, 0}, {}}});
    ASSERT_TRUE(net.PumpUntil([&] { return far.log.closed; }));
    EXPECT_NE(far.log.closeReason.find("a car made off the arena"), std::string::npos);
    EXPECT_TRUE(a.Room().InRoom());
    EXPECT_EQ(a.Room().Players().size(), 1u);
}

// The first two values fit a bound that starts at 36 and rises by 4 each second: 36 + 4 * 60 =
// 276.
TEST(Hostile, TheCarBoundsAllowEveryHonestStreamAndGrowWithTheTimeInTheRoom) {
    EXPECT_DOUBLE_EQ(net::CarStateCheck::TopSpeed(0), 36);
    EXPECT_DOUBLE_EQ(net::CarStateCheck::TopSpeed(60), 276);
    // Covers both ends of the accepted range and the step from one digit to two. The refused names
    // include the first number past the end, a leading zero, a sign and an empty name.
    for (const char* car : {"0", "9", "10", "45"})
        EXPECT_TRUE(net::CarStateCheck::IsCarTemplate(car)) << car;
    for (const char* other : {"", "46", "07", "probe", "100", "-1"})
        EXPECT_FALSE(net::CarStateCheck::IsCarTemplate(other)) << other;
    // A stream that pauses for the whole timeout catches up in one step.
    net::CarStateCheck check({100, 0.6f, 100}, 10);
    // An empty result means the state is accepted. 10 units in 0.2 s is 50 a second, which is
    // above TopSpeed(0) but must pass at this later time.
    EXPECT_EQ(check.Check({CarState(40, {100, 0.6f, 110})}, 10.2), "");
    // The gap since the last state is 14.2 - 10.2 = 4 s, and the step covers 3.9 s at top speed,
    // so it stays just inside what the bound allows.
    const double top = net::CarStateCheck::TopSpeed(14.2);
    EXPECT_EQ(check.Check({CarState(40, {100, 0.6f, 110 + static_cast<float>(3.9 * top)})}, 14.2),
              "");
    // Items of another shape are not the car's stream: the games ignore them, so may the server.
    std::vector<std::uint8_t> other;
    // The same number is refused as a car's speed in the test above, so here only the shape of the
    // items lets it through.
    ASSERT_TRUE(net::EncodeItems(std::vector<NetValue>{3.4e38f}, 8, 64, other));
    EXPECT_EQ(check.Check({other}, 15), "");
}

}  // namespace
}  // namespace korvex
