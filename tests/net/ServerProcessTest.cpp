// The room server as its own process, with games in this one talking to it over loopback.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "NetHarness.h"

extern char** environ;

namespace korvex {
namespace {

using test::Game;
using test::PumpGames;

// korvex-server started with these arguments, its standard output read through a pipe.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args) {
        args.insert(args.begin(), KORVEX_SERVER_BINARY);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start korvex-server");
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        stdout_ = out[0];
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(stdout_);
    }
    // Standard output until it has a full line, or what came within the time.
    std::string ReadLine(double seconds) {
        std::string line;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (line.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{stdout_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char c[256];
            const ssize_t n = read(stdout_, c, sizeof c);
            if (n <= 0) break;
            line.append(c, static_cast<std::size_t>(n));
        }
        return line;
    }
    // Exit code after SIGTERM, -1 if it does not end in time.
    int Stop(double seconds) {
        kill(pid_, SIGTERM);
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
    // Waits for an exit without a signal (for options that make it stop at once).
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
};

TEST(ServerProcess, TwoGamesPlayThroughAServerOfItsOwnUntilItStops) {
    ServerProcess server(
        {"--port", "0", "--bind", "127.0.0.1", "--max-rooms", "1", "--log-level", "warn"});
    const std::string line = server.ReadLine(10);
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

    EXPECT_EQ(server.Stop(5), 0);
    ASSERT_TRUE(PumpGames(all, [&] { return a.Room().State() == RoomServiceState::Disconnected; }));
    EXPECT_EQ(a.notices.lines.back(), "disconnected: the server is shutting down");
    EXPECT_EQ(a.ProbeCount(), 0);
}

TEST(ServerProcess, AnswersHelpAndRefusesBadOptions) {
    ServerProcess help({"--help"});
    EXPECT_NE(help.ReadLine(5).find("korvex-server"), std::string::npos);
    EXPECT_EQ(help.Wait(), 0);
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--port", "70000"},
                                                {"--max-rooms", "0"},
                                                {"--log-level", "loud"},
                                                {"--bind"},
                                                {"--frobnicate"}}) {
        ServerProcess refused(bad);
        EXPECT_EQ(refused.Wait(), 2) << bad[0];
    }
    ServerProcess taken({"--bind", "203.0.113.1", "--port", "0"});  // not an address here
    EXPECT_EQ(taken.Wait(), 1);
}

}  // namespace
}  // namespace korvex
