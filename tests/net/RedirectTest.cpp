// What the client library does when a join is sent to a server it cannot reach.

#include <sys/socket.h>

#include <gtest/gtest.h>

#include "NetHarness.h"
#include "net/server/LocalRoomDirectory.h"

namespace korvex {
namespace {

using test::Game;

// A directory that sends every join, and every creation while `createElsewhere` is set, to a
// server that is not there.
class ElsewhereDirectory : public net::LocalRoomDirectory {
public:
    explicit ElsewhereDirectory(ServerAddress nowhere) : nowhere_(std::move(nowhere)) {}
    void ReserveRandom(const std::string&, Answer<net::Placement> answer) override {
        answer(net::Placement{{}, std::string(32, 'a'), nowhere_});
    }
    void CreateRoom(const net::RoomSpec& spec, Answer<net::Placement> answer) override {
        if (createElsewhere) {
            answer(net::Placement{{}, std::string(32, 'b'), nowhere_});
            return;
        }
        LocalRoomDirectory::CreateRoom(spec, std::move(answer));
    }
    bool createElsewhere = false;

private:
    ServerAddress nowhere_;
};

TEST(Redirect, AJoinSentToAServerThatDoesNotAnswerFailsAndTheGameStaysWhereItWas) {
    auto directory = std::make_unique<ElsewhereDirectory>(
        ServerAddress{"127.0.0.1", test::FreeLoopbackPort(SOCK_DGRAM)});
    ElsewhereDirectory& elsewhere = *directory;
    net::RoomServer server(test::Network::Defaults(), std::move(directory));
    ASSERT_TRUE(server.Start());
    net::RoomClientSettings settings;
    settings.server = ServerAddress{"127.0.0.1", server.Port()};
    settings.connection.timeoutMs = 1000;
    Game a(settings);
    Game b(settings);
    const std::vector<Game*> both{&a, &b};
    auto pump = [&](const std::function<bool()>& done) {
        return test::PumpGames(both, [&] {
            server.Service();
            return done();
        });
    };
    ASSERT_TRUE(a.Room().Connect("1.0", "Ann"));
    ASSERT_TRUE(pump([&] { return a.notices.Has("connected"); }));
    ASSERT_TRUE(a.Room().JoinRandomRoom());
    ASSERT_TRUE(pump([&] { return a.notices.Has("join failed"); }));
    EXPECT_EQ(a.Room().State(), RoomServiceState::ConnectedToMaster);
    // What the game asks next goes to the server it is still connected to.
    ASSERT_TRUE(a.Room().CreateRoom());
    ASSERT_TRUE(pump([&] { return a.Room().InRoom(); }));
    EXPECT_EQ(a.notices.lines, (std::vector<std::string>{"connected", "join failed", "joined"}));
    EXPECT_EQ(server.Stats().players, 1u);

    // A room to be made on a server that does not answer: the game could not get online.
    elsewhere.createElsewhere = true;
    ASSERT_TRUE(b.Room().Connect("1.0", "Bob"));
    ASSERT_TRUE(pump([&] { return b.notices.Has("connected"); }));
    ASSERT_TRUE(b.Room().CreateRoom());
    ASSERT_TRUE(pump([&] { return b.Room().State() == RoomServiceState::Disconnected; }));
    ASSERT_EQ(b.notices.lines.size(), 2u);
    EXPECT_EQ(
        b.notices.lines[1].rfind("failed: could not reach the room's server at 127.0.0.1:", 0), 0u)
        << b.notices.lines[1];
}

}  // namespace
}  // namespace korvex
