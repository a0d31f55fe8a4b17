// korvex-server: the room server as a program of its own.

#include <charconv>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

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
    "                [--send-rate HZ] [--stream-delay MS]\n"
    "  korvex-server --help | --version\n"
    "\n"
    "  --port P          UDP port (default 47800; 0 picks a free one)\n"
    "  --bind ADDR       IPv4 address to listen on (default 0.0.0.0, every interface)\n"
    "  --max-rooms N     rooms held at once (default 100); creating more is refused\n"
    "  --log-level L     error, warn, info (default) or debug\n"
    "  --send-rate HZ    state messages per second of each object, told to clients (default 20)\n"
    "  --stream-delay MS longest wait of a state message for others to share its datagram\n"
    "                    (default 20)\n"
    "\n"
    "It prints \"listening on ADDR:PORT\" once it is ready and stops on SIGINT or SIGTERM.\n";

bool ParseInt(const std::string& text, int low, int high, int& out) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < low ||
        v > high)
        return false;
    out = v;
    return true;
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
        int n = 0;
        std::string error;
        if (a == "--port") {
            if (ParseInt(value, 0, 65535, n)) {
                settings.port = static_cast<std::uint16_t>(n);
            } else {
                error = "--port needs a port (0 to 65535)";
            }
        } else if (a == "--bind") {
            if (!hasValue || value.empty()) error = "--bind needs an IPv4 address";
            settings.bindAddress = value;
        } else if (a == "--max-rooms") {
            if (ParseInt(value, 1, 100000, n)) {
                settings.maxRooms = n;
            } else {
                error = "--max-rooms needs a number (1 to 100000)";
            }
        } else if (a == "--send-rate") {
            if (ParseInt(value, 1, 60, n)) {
                settings.sendRate = n;
            } else {
                error = "--send-rate needs messages per second (1 to 60)";
            }
        } else if (a == "--stream-delay") {
            if (ParseInt(value, 0, 1000, n)) {
                settings.streamDelayMs = n;
            } else {
                error = "--stream-delay needs milliseconds (0 to 1000)";
            }
        } else if (a == "--log-level") {
            if (!ParseLogLevel(value, level)) error = "--log-level needs error, warn, info or debug";
        } else {
            error = "unknown option \"" + a + "\"";
        }
        if (!error.empty()) {
            std::cerr << "korvex-server: " << error << "\n\n" << kUsage;
            return 2;
        }
        ++i;
    }

    RoomServer server(settings);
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
