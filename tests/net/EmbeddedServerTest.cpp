// Without a configured server, the first local game hosts one and the others join it.

#include <sys/socket.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "NetHarness.h"

namespace korvex {
namespace {

using test::Game;
using test::PumpGames;

// Takes one game online in two waits: first for the "connected" notice, then until it is in a
// room. `all` must hold each game that has to keep running meanwhile, a hosting one included,
// because PumpGames runs no others. The first wait searches the whole notice log, so a "connected"
// left over from an earlier round would end it at once.
bool ConnectAndJoin(const std::vector<Game*>& all, Game& g, bool create) {
    if (!g.Room().Connect("1.0", "local")) return false;
    if (!PumpGames(all, [&] { return g.notices.Has("connected"); })) return false;
    if (create ? !g.Room().CreateRoom() : !g.Room().JoinRandomRoom()) return false;
    return PumpGames(all, [&] { return g.Room().InRoom(); });
}

TEST(EmbeddedServer, TheFirstLocalGameHostsAndTheNextJoinsItsRoom) {
    net::RoomClientSettings settings;
    // Both games get this same port and no `server` address, so either could host; which one does
    // is decided by who connects first.
    settings.localPort = test::FreeLoopbackPort(SOCK_DGRAM);
    settings.connection.timeoutMs = 2000;
    // Held by pointer so that the test can end this game midway, while the guest lives on.
    auto host = std::make_unique<Game>(settings);
    Game guest(settings);
    std::vector<Game*> all{host.get(), &guest};
    ASSERT_TRUE(ConnectAndJoin(all, *host, true));
    ASSERT_TRUE(ConnectAndJoin(all, guest, false));
    ASSERT_NE(host->Room().HostedServer(), nullptr);
    EXPECT_EQ(guest.Room().HostedServer(), nullptr);
    EXPECT_EQ(guest.Room().Address().ToString(), "127.0.0.1:" + std::to_string(settings.localPort));
    EXPECT_EQ(host->Room().RoomName(), guest.Room().RoomName());
    EXPECT_EQ(guest.Room().Players().size(), 2u);

    // The view ID is the same in both games, so it serves to find the guest's copy of the host's
    // object.
    const int car = (*host->Room().Instantiate("probe", {}, Quat::Identity()))
                        ->GetComponent<NetworkView>()
                        ->ViewId();
    ASSERT_TRUE(
        PumpGames(all, [&] { return guest.ProbeOf(car) && guest.ProbeOf(car)->statesRead > 5; }));
    // NowUs counts microseconds, so dividing by 1e6 gives the seconds that RoomTime uses. The host
    // may differ by 1 ms, the guest below by 20 ms.
    EXPECT_NEAR(host->Room().RoomTime(),
                static_cast<double>(host->Room().HostedServer()->NowUs()) / 1e6, 0.001);
    EXPECT_NEAR(guest.Room().RoomTime(), host->Room().RoomTime(), 0.02);

    // The host's game ends: its server goes with it and says so.
    all = {&guest};
    // `all` was cut down to the guest first; otherwise the next pump would run a frame through a
    // dangling pointer.
    host.reset();
    ASSERT_TRUE(
        PumpGames(all, [&] { return guest.Room().State() == RoomServiceState::Disconnected; }));
    EXPECT_EQ(guest.notices.lines.back(), "disconnected: the server is shutting down");
    // Going online again, the remaining game hosts in its turn.
    guest.notices.lines.clear();
    // This works only because the log was just cleared: the old "connected" line would satisfy the
    // first wait before the new connection stands.
    ASSERT_TRUE(ConnectAndJoin(all, guest, true));
    EXPECT_NE(guest.Room().HostedServer(), nullptr);
}

TEST(EmbeddedServer, AnUnreachableServerReportsAConnectionFailure) {
    net::RoomClientSettings settings;
    settings.server = ServerAddress{"127.0.0.1", test::FreeLoopbackPort(SOCK_DGRAM)};
    settings.connection.timeoutMs = 500;
    Game g(settings);
    // Connect succeeds here although nobody answers: it only starts the attempt, and the failure
    // comes later through the listener while frames run.
    ASSERT_TRUE(g.Room().Connect("1.0", "lonely"));
    ASSERT_TRUE(
        PumpGames({&g}, [&] { return g.Room().State() == RoomServiceState::Disconnected; }));
    // Comparing the whole list also proves that no "connected" or "disconnected" notice came along
    // with the failure.
    EXPECT_EQ(g.notices.lines, (std::vector<std::string>{"failed: could not reach the server at " +
                                                         settings.server->ToString()}));
    EXPECT_EQ(g.Room().HostedServer(), nullptr);
}

}  // namespace
}  // namespace korvex

namespace korvex {
namespace {

TEST(RoomClientSettings, TheCommandLineWinsOverTheConfigFileAndABadValueIsNamed) {
    Settings config;
    // With neither source set, the call succeeds and leaves `server` empty, the same state the
    // hosting test above starts from.
    EXPECT_FALSE(net::RoomClientSettings::FromConfig(config, std::nullopt)->server);
    config.Set("online.server", std::string("rooms.example:47801"));
    EXPECT_EQ(net::RoomClientSettings::FromConfig(config, std::nullopt)->server,
              (ServerAddress{"rooms.example", 47801}));
    EXPECT_EQ(net::RoomClientSettings::FromConfig(config, ServerAddress{"other", 5})->server,
              (ServerAddress{"other", 5}));
    // The port is left out, so parsing fails; the error must carry both the key and the quoted
    // value.
    config.Set("online.server", std::string("rooms.example"));
    Result<net::RoomClientSettings> bad = net::RoomClientSettings::FromConfig(config, std::nullopt);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "online.server: \"rooms.example\" is not HOST:PORT");
}

}  // namespace
}  // namespace korvex
