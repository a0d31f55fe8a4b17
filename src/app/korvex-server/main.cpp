// korvex-server: the room server as a program of its own.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/korvex-server/LogWriter.h"
#include "app/korvex-server/ServerCommandLine.h"
#include "app/korvex-server/ServerConfigLoader.h"
#include "app/korvex-server/SystemdNotifier.h"
#include "net/redis/RedisRoomDirectory.h"
#include "net/server/RoomServer.h"

using namespace korvex;
using namespace korvex::net;
using namespace korvex::serverapp;

namespace {

// Set by the signal handler and polled by the loop in main(). The handler does no more than this,
// because little else is allowed inside a signal handler; the actual shutdown runs in main().
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

// Stars over the password of a Redis URL in the process's own arguments, so that the process
// list shows it no longer.
void HidePassword(char* arg) {
    char* rest = std::strstr(arg, "://");
    if (rest == nullptr) return;
    char* at = std::strrchr(rest, '@');
    if (at == nullptr) return;
    char* colon = std::strchr(rest + 3, ':');
    if (colon == nullptr || colon > at) return;
    for (char* c = colon + 1; c < at; ++c)
        *c = '*';
}

void Refuse(const std::string& reasons) {
    std::cerr << reasons << "\n" << ServerUsage();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    Result<ServerCommandLine> parsed = ParseServerCommandLine(args);
    if (!parsed) {
        Refuse("korvex-server: " + parsed.error() + "\n");
        return 2;
    }
    const ServerCommandLine& line = *parsed;
    if (line.action == ServerAction::Help) {
        std::cout << ServerUsage();
        return 0;
    }
    if (line.action == ServerAction::Version) {
        std::cout << "korvex-server " << KORVEX_VERSION << " (protocol " << int{kProtocolVersion}
                  << ")\n";
        return 0;
    }
    for (const ServerCommandLine::Given& given : line.options) {
        if (given.option->name != "redis") continue;
        Result<RedisUrl> url = RedisUrl::Parse(given.value);
        if (url && !url->password.empty()) {
            // valueIndex counts within args, which leaves out the program name, hence the + 1 for
            // argv. The strings in args are copies, so the stars do not reach them.
            HidePassword(argv[given.valueIndex + 1]);
            std::cerr << "korvex-server: a password on the command line can be seen by other "
                         "users of this machine; redis-password-file keeps it out of sight\n";
        }
    }

    const ServerConfigLoader loaded = LoadServerConfig(line);
    if (!loaded.Ok()) {
        std::string reasons;
        for (const std::string& problem : loaded.Problems())
            reasons += "korvex-server: " + problem + "\n";
        // A config check prints just the problems; the other actions add the usage text. Both end
        // with code 2, as a bad command line does.
        if (line.action == ServerAction::CheckConfig) {
            std::cerr << reasons;
        } else {
            Refuse(reasons);
        }
        return 2;
    }
    const ServerConfig& config = loaded.Config();
    // From here on everything goes through the log, in its format.
    const LogFormat format = config.logFormat;
    // The format is captured by value, so the sink the server keeps does not lean on the config.
    // Log lines go to stderr, which leaves stdout to the answers and the listening line.
    const LogSink log = [format](LogLevel level, const LogEvent& event) {
        const std::string text =
            FormatLogLine(format, level, event, std::chrono::system_clock::now());
        std::fwrite(text.data(), 1, text.size(), stderr);
    };
    // Comes before the two actions below return, so checking or printing a config shows its
    // warnings too.
    for (const std::string& warning : loaded.Warnings())
        log(LogLevel::Warn, LogEvent("config_warning", warning));
    if (line.action == ServerAction::CheckConfig) {
        std::cout << "korvex-server: " << line.configFile << ": good\n";
        return 0;
    }
    if (line.action == ServerAction::PrintConfig) {
        const std::vector<std::string> given = loaded.Given();
        std::cout << CommentedConfig(config, given);
        return 0;
    }

    // Stays null without Redis, and the server is then given no shared directory.
    std::unique_ptr<RoomDirectory> shared;
    if (config.redis) {
        RedisDirectorySettings directory;
        directory.url = *config.redis;
        directory.heartbeatMs = config.heartbeatMs;
        directory.expiryMs = config.heartbeatExpiryMs;
        directory.publicAddress =
            config.publicAddress ? *config.publicAddress
                                 : ServerAddress{config.server.bindAddress, config.server.port};
        shared = std::make_unique<RedisRoomDirectory>(directory);
    }

    RoomServer server(config.server, std::move(shared));
    // The sink has to be in place before Start() for anything logged during start-up to reach it.
    server.SetLogSink(log, config.logLevel);
    if (Result<void> started = server.Start(); !started) {
        log(LogLevel::Error, LogEvent("start_failed", "cannot start: " + started.error())
                                 .With("reason", started.error()));
        return 1;
    }
    const std::string listening =
        "listening on " + config.server.bindAddress + ":" + std::to_string(server.Port());
    std::printf("korvex-server: %s\n", listening.c_str());
    // Stdout is usually block-buffered when it is not a terminal, so without the flush a reader on
    // a pipe could wait for this line as long as the server runs.
    std::fflush(stdout);

    // Until here a signal has its default effect and simply ends the process; from here on it
    // leads to the orderly stop below.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    SystemdNotifier systemd;
    systemd.Ready(listening);
    // The flag is tested once a turn, so a stop waits for the current Service(), Alive() and
    // Wait() to return. Work added here delays both the stop and the watchdog ping.
    while (stopRequested == 0) {
        server.Service();
        systemd.Alive();
        server.Wait(100);
    }
    // Sent before Shutdown(), so systemd already knows of the stop while the server is closing
    // down.
    systemd.Stopping();
    server.Shutdown();
    return 0;
}
