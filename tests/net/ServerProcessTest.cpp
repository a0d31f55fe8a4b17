// The room server as its own process, with games in this one talking to it over loopback.

#include <gtest/gtest.h>

#include "NetHarness.h"
#include "support/ChildProcess.h"

namespace korvex {
namespace {

using test::Game;
using test::PumpGames;

// korvex-server started with these arguments, its standard output read through a pipe.
class ServerProcess : public test::ChildProcess {
public:
    explicit ServerProcess(std::vector<std::string> args)
        : ChildProcess(WithProgram(std::move(args))) {}

private:
    static std::vector<std::string> WithProgram(std::vector<std::string> args) {
        args.insert(args.begin(), KORVEX_SERVER_BINARY);
        return args;
    }
};

TEST(ServerProcess, TwoGamesPlayThroughAServerOfItsOwnUntilItStops) {
    ServerProcess server(
        {"--port", "0", "--bind", "127.0.0.1", "--max-rooms", "1", "--log-level", "warn"});
    const std::string line = server.ReadLine();
    const std::string prefix = "korvex-server: listening on 127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    net::RoomClientSettings settings;
    settings.server = ServerAddress{
        "127.0.0.1", static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())))};
    Game a(settings);
    Game b(settings);
    Game c(settings);
    const std::vector<Game*> all{&a, &b, &c};
    for (Game* g : all) {
        ASSERT_TRUE(g->Room().Connect("1.0", "p"));
        ASSERT_TRUE(PumpGames(all, [&] { return g->notices.Has("connected"); }));
    }
    ASSERT_TRUE(a.Room().CreateRoom(RoomOptions{2}));
    ASSERT_TRUE(PumpGames(all, [&] { return a.Room().InRoom(); }));
    ASSERT_TRUE(b.Room().JoinRandomRoom());
    ASSERT_TRUE(PumpGames(all, [&] { return b.Room().InRoom(); }));
    // The room is full and the server holds one room only.
    ASSERT_TRUE(c.Room().JoinRandomRoom());
    ASSERT_TRUE(PumpGames(all, [&] { return c.notices.Has("join failed"); }));
    ASSERT_TRUE(c.Room().CreateRoom());
    ASSERT_TRUE(
        PumpGames(all, [&] { return c.notices.Has("failed: the server holds no more rooms"); }));

    const int car = (*a.Room().Instantiate("probe", {}, Quat::Identity()))
                        ->GetComponent<NetworkView>()
                        ->ViewId();
    ASSERT_TRUE(a.managerView->Send("RPC_AddGameData", MessageTarget::AllBuffered, car, 7));
    ASSERT_TRUE(PumpGames(all, [&] {
        return b.ProbeOf(car) != nullptr && b.ProbeOf(car)->statesRead >= 3 &&
               b.manager->messages.size() == 1;
    }));
    EXPECT_NEAR(a.Room().RoomTime(), b.Room().RoomTime(), 0.005);
    b.Room().LeaveRoom();
    ASSERT_TRUE(PumpGames(all, [&] { return a.notices.Has("left 2"); }));

    EXPECT_EQ(server.Stop(), 0);
    ASSERT_TRUE(PumpGames(all, [&] { return a.Room().State() == RoomServiceState::Disconnected; }));
    EXPECT_EQ(a.notices.lines.back(), "disconnected: the server is shutting down");
    EXPECT_EQ(a.ProbeCount(), 0);
}

TEST(ServerProcess, AnswersHelpAndRefusesBadOptions) {
    ServerProcess help({"--help"});
    EXPECT_NE(help.ReadLine().find("korvex-server"), std::string::npos);
    EXPECT_EQ(help.Wait(), 0);
    const std::string redis = "redis://127.0.0.1:6379";
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--port", "70000"},
          {"--max-rooms", "0"},
          {"--max-connections", "4001"},
          {"--max-per-address", "0"},
          {"--idle-timeout", "10"},
          {"--log-level", "loud"},
          {"--bind"},
          {"--frobnicate"},
          {"--redis", "http://127.0.0.1:6379"},
          {"--heartbeat", "100"},  // without --redis
          {"--redis", redis},      // nobody knows where players reach this server
          {"--redis", redis, "--public-address", "0.0.0.0:47800"},
          {"--redis", redis, "--bind", "127.0.0.1", "--heartbeat", "1000", "--heartbeat-expiry",
           "1500"}}) {
        ServerProcess refused(bad);
        EXPECT_EQ(refused.Wait(), 2) << bad[0];
    }
    ServerProcess taken({"--bind", "203.0.113.1", "--port", "0"});  // not an address here
    EXPECT_EQ(taken.Wait(), 1);
}

}  // namespace
}  // namespace korvex
