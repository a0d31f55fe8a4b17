// korvex-loadgen: many simulated players streaming state through a room server, with the
// relay latency from each send to each arrival measured on this machine's one steady clock.

#include <sched.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LoadClient.h"
#include "ProcessStats.h"
#include "core/services/ParseNumber.h"
#include "net/transport/Enet.h"

using namespace korvex;
using namespace korvex::loadgen;
using net::SleepMicros;

namespace {

const char* kUsage =
    "korvex-loadgen, a load generator for the Korvex room server.\n"
    "\n"
    "usage:\n"
    "  korvex-loadgen --server HOST:PORT [--clients N] [--room-size R] [--rate HZ]\n"
    "                 [--bytes B] [--seconds S] [--warmup S] [--threads T] [--server-pid PID]\n"
    "\n"
    "N clients (default 40) fill rooms of R (default 40): one per room creates it, the rest\n"
    "join. Each streams a B-byte state (default 60) at HZ (default 20). After the warm-up\n"
    "(default 5 s) it measures S seconds (default 10) and prints one JSON line: clients, rooms,\n"
    "expected and delivered states per second, the delivered fraction, relay latency p50, p99\n"
    "and max in ms, and the server's CPU (% of one core) and resident memory (MB). The server\n"
    "process is found by its port on this machine, or given with --server-pid.\n";

int UsableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

// One thread's clients: it connects them a few at a time, then services the sockets that
// have something (never waiting on them, as a game's frame loop does not) and sends.
void RunWorker(std::vector<std::unique_ptr<LoadClient>>& clients, LoadShared& shared) {
    const int epoll = epoll_create1(0);
    std::size_t connected = 0;
    std::int64_t nextFullServiceUs = 0;
    std::vector<epoll_event> ready(256);
    while (shared.phase.load() < LoadShared::Stopping) {
        for (int i = 0; i < 16 && connected < clients.size(); ++i, ++connected) {
            LoadClient& c = *clients[connected];
            c.Connect();
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.u64 = connected;
            epoll_ctl(epoll, EPOLL_CTL_ADD, c.Connection().SocketFd(), &e);
        }
        const std::int64_t now = net::SteadyMicros();
        const int n = epoll_wait(epoll, ready.data(), static_cast<int>(ready.size()), 0);
        for (int i = 0; i < n; ++i) {
            LoadClient& c = *clients[ready[i].data.u64];
            c.Connection().Service(c);
        }
        if (now >= nextFullServiceUs) {
            // ENet's own timers (acknowledgements, pings, resends) want a regular service.
            for (std::size_t i = 0; i < connected; ++i)
                clients[i]->Connection().Service(*clients[i]);
            nextFullServiceUs = now + 10'000;
        }
        for (std::size_t i = 0; i < connected; ++i)
            clients[i]->Step(now);
        SleepMicros(500);
    }
    close(epoll);
}

bool WaitFor(const std::function<bool()>& done, double seconds) {
    const std::int64_t deadline = net::SteadyMicros() + static_cast<std::int64_t>(seconds * 1e6);
    while (!done()) {
        if (net::SteadyMicros() > deadline) return false;
        SleepMicros(10'000);
    }
    return true;
}

std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    LoadPlan plan;
    bool haveServer = false;
    double threadsWanted = 0;
    std::optional<int> serverPid;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        const std::string value = i + 1 < args.size() ? args[i + 1] : std::string();
        std::string error;
        auto number = [&](double low, double high, const char* what) {
            Result<double> v = ParseNumber(value, low, high);
            if (!v) error = a + " needs " + what;
            return v.value_or(0);
        };
        if (a == "--server") {
            Result<ServerAddress> address = ServerAddress::Parse(value);
            if (address) {
                plan.server = *address;
                haveServer = true;
            } else {
                error = "--server: " + address.error();
            }
        } else if (a == "--clients") {
            plan.clients = static_cast<int>(number(1, 4000, "a number of clients (1 to 4000)"));
        } else if (a == "--room-size") {
            plan.roomSize = static_cast<int>(number(1, 40, "a room size (1 to 40)"));
        } else if (a == "--rate") {
            plan.rate = static_cast<int>(number(1, 60, "messages per second (1 to 60)"));
        } else if (a == "--bytes") {
            plan.bytes = static_cast<int>(number(13, 512, "a state size (13 to 512 bytes)"));
        } else if (a == "--seconds") {
            plan.seconds = number(0.5, 3600, "seconds");
        } else if (a == "--warmup") {
            plan.warmupSeconds = number(0, 3600, "seconds");
        } else if (a == "--threads") {
            threadsWanted = number(1, 256, "a number of threads");
        } else if (a == "--server-pid") {
            serverPid = static_cast<int>(number(1, 1e9, "a process ID"));
        } else {
            error = "unknown option \"" + a + "\"";
        }
        if (!error.empty()) {
            std::cerr << "korvex-loadgen: " << error << "\n\n" << kUsage;
            return 2;
        }
        ++i;
    }
    if (!haveServer) {
        std::cerr << "korvex-loadgen: --server HOST:PORT is needed\n\n" << kUsage;
        return 2;
    }
    net::EnsureEnet();
    if (!serverPid && (plan.server.host == "localhost" || plan.server.host.rfind("127.", 0) == 0))
        serverPid = FindUdpPortOwner(plan.server.port);

    const int rooms = (plan.clients + plan.roomSize - 1) / plan.roomSize;
    double expected = 0;
    for (int r = 0; r < rooms; ++r) {
        const int members = std::min(plan.roomSize, plan.clients - r * plan.roomSize);
        expected += static_cast<double>(members) * (members - 1) * plan.rate;
    }

    const int threads =
        threadsWanted > 0 ? static_cast<int>(threadsWanted) : std::min(UsableCores(), plan.clients);
    LoadShared shared;
    shared.windowStartUs = INT64_MAX;
    shared.windowEndUs = INT64_MAX;
    std::vector<LoadTally> tallies(static_cast<std::size_t>(threads));
    std::vector<std::vector<std::unique_ptr<LoadClient>>> groups(static_cast<std::size_t>(threads));
    for (int i = 0; i < plan.clients; ++i) {
        const auto t = static_cast<std::size_t>(i % threads);
        groups[t].push_back(std::make_unique<LoadClient>(i, plan, shared, tallies[t]));
    }
    std::vector<std::thread> workers;
    for (auto& group : groups)
        workers.emplace_back([&group, &shared] { RunWorker(group, shared); });

    auto stop = [&](const char* why) {
        shared.phase = LoadShared::Stopping;
        for (auto& w : workers)
            w.join();
        if (why != nullptr) {
            std::cerr << "korvex-loadgen: " << why << " (greeted " << shared.greeted << ", created "
                      << shared.created << ", joined " << shared.joined << ", closed "
                      << shared.closed << ")\n";
        }
    };
    const double setupSeconds = 30 + plan.clients / 50.0;
    if (!WaitFor([&] { return shared.greeted == plan.clients; }, setupSeconds)) {
        stop("not every client was greeted in time");
        return 1;
    }
    shared.phase = LoadShared::Creating;
    if (!WaitFor([&] { return shared.created == rooms; }, setupSeconds)) {
        stop("the rooms were not all created in time");
        return 1;
    }
    shared.phase = LoadShared::Joining;
    if (!WaitFor([&] { return shared.joined == plan.clients - rooms; }, setupSeconds)) {
        stop("not every client joined a room in time");
        return 1;
    }
    shared.phase = LoadShared::Running;
    const std::int64_t start =
        net::SteadyMicros() + static_cast<std::int64_t>(plan.warmupSeconds * 1e6);
    const std::int64_t end = start + static_cast<std::int64_t>(plan.seconds * 1e6);
    shared.windowStartUs = start;
    shared.windowEndUs = end;
    SleepMicros(start - net::SteadyMicros());
    const std::optional<double> cpuBefore =
        serverPid ? ProcessCpuSeconds(*serverPid) : std::nullopt;
    SleepMicros(end - net::SteadyMicros());
    const std::optional<double> cpuAfter = serverPid ? ProcessCpuSeconds(*serverPid) : std::nullopt;
    const std::optional<double> rss = serverPid ? ProcessRssMb(*serverPid) : std::nullopt;
    SleepMicros(200'000);
    stop(shared.closed > 0 ? "some connections closed during the run" : nullptr);

    LoadTally total;
    for (const LoadTally& t : tallies) {
        total.latency.Merge(t.latency);
        total.delivered += t.delivered;
        total.sent += t.sent;
    }
    const double delivered = static_cast<double>(total.delivered) / plan.seconds;
    const std::string cpu = cpuBefore && cpuAfter
                                ? Number(100.0 * (*cpuAfter - *cpuBefore) / plan.seconds)
                                : std::string("null");
    std::printf(
        "{\"clients\":%d,\"rooms\":%d,\"expected_per_s\":%s,\"delivered_per_s\":%s,"
        "\"delivered_fraction\":%s,\"p50_ms\":%s,\"p99_ms\":%s,\"max_ms\":%s,\"server_cpu\":%s,"
        "\"server_rss_mb\":%s}\n",
        plan.clients, rooms, Number(expected).c_str(), Number(delivered).c_str(),
        Number(expected > 0 ? delivered / expected : 0).c_str(),
        Number(total.latency.PercentileMs(0.5)).c_str(),
        Number(total.latency.PercentileMs(0.99)).c_str(), Number(total.latency.MaxMs()).c_str(),
        cpu.c_str(), rss ? Number(*rss).c_str() : "null");
    return 0;
}
