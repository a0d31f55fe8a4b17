// korvex-server: the room server as a program of its own.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/services/ParseNumber.h"
#include "net/server/RedisRoomDirectory.h"
#include "net/server/RoomServer.h"

using namespace korvex;
using namespace korvex::net;

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

const char* kUsage =
    "korvex-server, the Korvex room server.\n"
    "\n"
    "usage:\n"
    "  korvex-server [--port P] [--bind ADDR] [--max-rooms N] [--log-level L]\n"
    "                [--send-rate HZ] [--stream-delay MS] [--max-connections N]\n"
    "                [--max-per-address N] [--idle-timeout MS]\n"
    "                [--redis URL [--public-address HOST:PORT] [--heartbeat MS]\n"
    "                 [--heartbeat-expiry MS]]\n"
    "  korvex-server --help | --version\n"
    "\n"
    "  --port P          UDP port (default 47800; 0 picks a free one)\n"
    "  --bind ADDR       IPv4 address to listen on (default 0.0.0.0, every interface)\n"
    "  --max-rooms N     rooms held at once (default 100); creating more is refused\n"
    "  --log-level L     error, warn, info (default) or debug\n"
    "  --send-rate HZ    state messages per second of each object, told to clients (default 20)\n"
    "  --stream-delay MS longest wait of a state message for others to share its datagram\n"
    "                    (default 15)\n"
    "  --max-connections N\n"
    "                    connections at once (default and most 4000); when full, the one idle\n"
    "                    outside a room the longest makes way for a new one\n"
    "  --max-per-address N\n"
    "                    connections at once from one IP address (default 8)\n"
    "  --idle-timeout MS a connection outside a room that asks for none this long is closed\n"
    "                    (default 30000)\n"
    "\n"
    "Several servers that act as one service share their room directory in Redis:\n"
    "  --redis URL       redis://HOST:PORT[/DB]; a password as redis://:PASSWORD@HOST:PORT,\n"
    "                    better kept out of sight in the environment as KORVEX_REDIS_PASSWORD\n"
    "  --public-address HOST:PORT\n"
    "                    where players reach this server, told to the others for redirects\n"
    "                    (default: --bind and the port, when --bind names one address)\n"
    "  --heartbeat MS    how often the server renews its entry (default 1000)\n"
    "  --heartbeat-expiry MS\n"
    "                    an entry not renewed for this long is gone, with the server's rooms\n"
    "                    (default 3000, at least twice the heartbeat)\n"
    "See docs/deploy.md.\n"
    "\n"
    "It prints \"listening on ADDR:PORT\" once it is ready and stops on SIGINT or SIGTERM.\n";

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

void PrintLog(LogLevel level, const std::string& line) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::fprintf(stderr, "%s %s %s\n", stamp, LogLevelName(level), line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    ServerSettings settings;
    LogLevel level = LogLevel::Info;
    bool redis = false;
    RedisDirectorySettings directory;
    std::optional<ServerAddress> publicAddress;
    bool directoryOption = false;  // an option that only --redis gives a meaning
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--version") {
            std::cout << "korvex-server " << KORVEX_VERSION << " (protocol "
                      << int{kProtocolVersion} << ")\n";
            return 0;
        }
        const bool hasValue = i + 1 < args.size();
        const std::string value = hasValue ? args[i + 1] : std::string();
        std::string error;
        // An integer option from low to high.
        auto number = [&](int low, int high, auto& target) {
            Result<int> n = ParseNumber(value, low, high);
            if (n) {
                target = static_cast<std::remove_reference_t<decltype(target)>>(*n);
            } else {
                error = a + " needs " + std::to_string(low) + " to " + std::to_string(high);
            }
        };
        if (a == "--port") {
            number(0, 65535, settings.port);
        } else if (a == "--max-rooms") {
            number(1, 100000, settings.maxRooms);
        } else if (a == "--send-rate") {
            number(1, 60, settings.sendRate);
        } else if (a == "--stream-delay") {
            number(0, 1000, settings.streamDelayMs);
        } else if (a == "--max-connections") {
            number(1, kMaxServerConnections, settings.maxConnections);
        } else if (a == "--max-per-address") {
            number(1, kMaxServerConnections, settings.maxPerAddress);
        } else if (a == "--idle-timeout") {
            number(1000, 3'600'000, settings.idleTimeoutMs);
        } else if (a == "--bind") {
            if (!hasValue || value.empty()) error = "--bind needs an IPv4 address";
            settings.bindAddress = value;
        } else if (a == "--log-level") {
            if (!ParseLogLevel(value, level))
                error = "--log-level needs error, warn, info or debug";
        } else if (a == "--redis") {
            Result<RedisUrl> url = RedisUrl::Parse(value);
            if (url) {
                directory.url = *url;
                redis = true;
                if (!url->password.empty()) {
                    HidePassword(argv[i + 2]);
                    std::cerr << "korvex-server: a password on the command line can be seen by "
                                 "other users of this machine; KORVEX_REDIS_PASSWORD keeps it "
                                 "out of sight\n";
                }
            } else {
                error = "--redis: " + url.error();
            }
        } else if (a == "--public-address") {
            Result<ServerAddress> address = ServerAddress::Parse(value);
            if (!address) {
                error = "--public-address: " + address.error();
            } else if (address->host == "0.0.0.0") {
                error = "--public-address: 0.0.0.0 is not an address players can reach";
            } else {
                publicAddress = *address;
            }
            directoryOption = true;
        } else if (a == "--heartbeat") {
            number(50, 60000, directory.heartbeatMs);
            directoryOption = true;
        } else if (a == "--heartbeat-expiry") {
            number(100, 600000, directory.expiryMs);
            directoryOption = true;
        } else {
            error = "unknown option \"" + a + "\"";
        }
        if (!error.empty()) {
            std::cerr << "korvex-server: " << error << "\n\n" << kUsage;
            return 2;
        }
        ++i;
    }

    std::unique_ptr<RoomDirectory> shared;
    if (redis) {
        std::string problem;
        if (directory.url.password.empty()) {
            if (const char* password = std::getenv("KORVEX_REDIS_PASSWORD");
                password != nullptr && *password != '\0')
                directory.url.password = password;
        }
        if (directory.expiryMs < 2 * directory.heartbeatMs)
            problem = "--heartbeat-expiry must be at least twice --heartbeat";
        if (publicAddress) {
            directory.publicAddress = *publicAddress;
        } else if (settings.bindAddress != "0.0.0.0") {
            directory.publicAddress = ServerAddress{settings.bindAddress, settings.port};
        } else {
            problem = "--redis needs --public-address HOST:PORT, where players reach this server";
        }
        if (!problem.empty()) {
            std::cerr << "korvex-server: " << problem << "\n\n" << kUsage;
            return 2;
        }
        shared = std::make_unique<RedisRoomDirectory>(directory);
    } else if (directoryOption) {
        std::cerr << "korvex-server: --public-address and --heartbeat go with --redis\n\n"
                  << kUsage;
        return 2;
    }

    RoomServer server(settings, std::move(shared));
    server.SetLogSink(PrintLog, level);
    if (Result<void> started = server.Start(); !started) {
        std::cerr << "korvex-server: " << started.error() << "\n";
        return 1;
    }
    std::printf("korvex-server: listening on %s:%u\n", settings.bindAddress.c_str(),
                static_cast<unsigned>(server.Port()));
    std::fflush(stdout);

    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    while (stopRequested == 0) {
        server.Service();
        server.Wait(100);
    }
    server.Shutdown();
    return 0;
}
