// korvex-server as operators run it: --check-config, --config with the command line over it,
// JSON logs, and its notices to systemd.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/services/JsonValue.h"
#include "support/ChildProcess.h"
#include "support/HangGuard.h"
#include "support/ScratchDir.h"

namespace korvex {
namespace {

// A file that is missing or cannot be opened reads as an empty string, with no error, which lets
// FirstLine poll for output that may not be there yet.
std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The server started with these arguments, its standard output and error going to files.
class ServerRun {
public:
    // out_ must stay declared above process_: members are initialised in the order of their
    // declaration, and the process is started with out_'s path. The counter gives each run an
    // output name of its own (out-1, out-2, ...), so runs sharing a directory do not write over
    // each other.
    ServerRun(const test::ScratchDir& dir, std::vector<std::string> args)
        : out_(dir / ("out-" + std::to_string(++runs_))),
          process_(WithProgram(std::move(args)), out_.string()) {}

    int Wait() { return process_.Wait(); }
    int Stop() { return process_.Stop(); }
    std::string Out() const { return ReadWhole(out_); }
    std::string Err() const { return ReadWhole(out_.string() + ".err"); }
    // Standard output once it has a whole line (the listening line), or "" after the hang guard.
    std::string FirstLine() {
        const auto deadline = test::HangGuardDeadline();
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string out = Out();
            if (const std::size_t end = out.find('\n'); end != std::string::npos)
                return out.substr(0, end);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return {};
    }

private:
    static std::vector<std::string> WithProgram(std::vector<std::string> args) {
        args.insert(args.begin(), KORVEX_SERVER_BINARY);
        return args;
    }
    static inline int runs_ = 0;
    std::filesystem::path out_;
    test::ChildProcess process_;
};

std::string WriteFile(const test::ScratchDir& dir, const std::string& name,
                      const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before a server is started on it.
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
}

TEST(ServerProgram, CheckConfigSaysGoodOrEveryReasonWithoutStarting) {
    test::ScratchDir dir("server-check");
    const std::string good = WriteFile(dir, "good.toml", "port = 47999\nbind = \"127.0.0.1\"\n");
    ServerRun ok(dir, {"--check-config", good});
    EXPECT_EQ(ok.Wait(), 0);
    EXPECT_EQ(ok.Out(), "korvex-server: " + good + ": good\n");
    EXPECT_EQ(ok.Err(), "");

    const std::string bad = WriteFile(dir, "bad.toml", "port = 99999\nmax-room = 3\n");
    // Two mistakes in the file and one on the command line are to be told in one run, the file's
    // first and each of those with its line number, so the checking may not stop at the first.
    ServerRun refused(dir, {"--check-config", bad, "--send-rate", "0"});
    EXPECT_EQ(refused.Wait(), 2);
    EXPECT_EQ(refused.Out(), "");
    EXPECT_EQ(refused.Err(),
              "korvex-server: " + bad +
                  ":1: port: needs a whole number from 0 to 65535, not 99999\n"
                  "korvex-server: " +
                  bad +
                  ":2: max-room: no such option (did you mean max-rooms?)\n"
                  "korvex-server: --send-rate: needs a whole number from 1 to 60, not \"0\"\n");

    ServerRun missing(dir, {"--check-config", (dir / "none.toml").string()});
    EXPECT_EQ(missing.Wait(), 2);
    EXPECT_EQ(missing.Err(), "korvex-server: " + (dir / "none.toml").string() + ": no such file\n");

    // A bad file stops a start too, before anything listens.
    ServerRun start(dir, {"--config", bad});
    EXPECT_EQ(start.Wait(), 2);
    EXPECT_EQ(start.Out(), "");
}

TEST(ServerProgram, RunsFromItsConfigFileWithTheCommandLineOverItAndLogsJson) {
    test::ScratchDir dir("server-config");
    // Port 1 would need privileges; the command line's free port wins.
    const std::string config =
        WriteFile(dir, "server.toml", "port = 1\nbind = \"127.0.0.1\"\nlog-format = \"json\"\n");
    // With port 0 the system picks a free port, so the listening line is where the test learns the
    // number.
    ServerRun server(dir, {"--config", config, "--port", "0"});
    const std::string line = server.FirstLine();
    const std::string prefix = "korvex-server: listening on 127.0.0.1:";
    // rfind from position 0 matches just at the start, so this asks whether the line begins with
    // the prefix. It is an ASSERT because the substr calls below cut at the prefix's length.
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line << server.Err();
    EXPECT_NE(line.substr(prefix.size()), "1");
    EXPECT_EQ(server.Stop(), 0);

    // The log is read after Stop, when the process has ended, so that the stopped event is in it
    // too.
    std::istringstream lines(server.Err());
    std::vector<std::string> events;
    for (std::string l; std::getline(lines, l);) {
        Result<JsonValue> parsed = JsonValue::Parse(l);
        ASSERT_TRUE(parsed) << parsed.error() << ": " << l;
        for (const char* key : {"time", "level", "event", "message"})
            ASSERT_NE(parsed->Find(key), nullptr) << key << " in " << l;
        events.push_back(parsed->Find("event")->AsString());
        if (events.back() == "listening") {
            EXPECT_EQ(parsed->Find("address")->AsString(),
                      line.substr(std::strlen("korvex-server: listening on ")));
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"listening", "stopped"}));
}

// A datagram socket where the server's sd_notify messages arrive, as systemd's would.
class NotifySocket {
public:
    explicit NotifySocket(const std::filesystem::path& path) {
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        bound_ =
            fd_ >= 0 && bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~NotifySocket() {
        if (fd_ >= 0) close(fd_);
    }
    bool Bound() const { return bound_; }
    // The next message, or "" when none comes before the hang guard.
    std::string Next() {
        const auto deadline = test::HangGuardDeadline();
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            // Waiting 50 ms at a time brings the loop back to the deadline even when nothing
            // arrives; a timeout and a failed poll both go round again.
            if (poll(&p, 1, 50) <= 0) continue;
            char buffer[512];
            // On a datagram socket one recv takes one message, so two notices do not run together;
            // a message over 512 bytes would be cut.
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
        }
        return {};
    }

private:
    int fd_ = -1;
    bool bound_ = false;
};

TEST(ServerProgram, TellsSystemdItIsReadyKeepsTheWatchdogFedAndSaysWhenItStops) {
#ifndef KORVEX_HAS_SYSTEMD
    GTEST_SKIP() << "built without libsystemd";
#endif
    test::ScratchDir dir("server-notify");
    NotifySocket notify(dir / "notify");
    ASSERT_TRUE(notify.Bound());
    // The variables are set before the start, because a child gets its environment then, and taken
    // away right after it, so that servers started later by this test program do not notify this
    // socket.
    setenv("NOTIFY_SOCKET", (dir / "notify").c_str(), 1);
    setenv("WATCHDOG_USEC", "200000", 1);  // a ping every 100 ms of the server's clock
    ServerRun server(dir, {"--port", "0", "--bind", "127.0.0.1"});
    unsetenv("NOTIFY_SOCKET");
    unsetenv("WATCHDOG_USEC");
    const std::string ready = notify.Next();
    const std::string line = server.FirstLine();
    // The status is the listening line without its "korvex-server: " prefix, so both channels must
    // name the same address and port.
    ASSERT_EQ(ready, "READY=1\nSTATUS=" + line.substr(std::strlen("korvex-server: ")));
    EXPECT_EQ(notify.Next(), "WATCHDOG=1");
    EXPECT_EQ(notify.Next(), "WATCHDOG=1");
    EXPECT_EQ(server.Stop(), 0);
    std::string m;
    // More pings may be waiting from before the stop; they are passed over until STOPPING=1 comes,
    // or until Next gives up with an empty string, which then fails the check below.
    do {
        m = notify.Next();
    } while (!m.empty() && m != "STOPPING=1");
    EXPECT_EQ(m, "STOPPING=1");
}

TEST(ServerProgram, WithoutSystemdItSaysNothingAndRunsAsEver) {
    test::ScratchDir dir("server-plain");
    unsetenv("NOTIFY_SOCKET");
    // At level warn the listening and stopped events stay out of the log, so standard error must
    // be empty, while the listening line still goes to standard output.
    ServerRun server(dir, {"--port", "0", "--bind", "127.0.0.1", "--log-level", "warn"});
    EXPECT_EQ(server.FirstLine().rfind("korvex-server: listening on 127.0.0.1:", 0), 0u);
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_EQ(server.Err(), "");
}

}  // namespace
}  // namespace korvex
