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

#include "Flood.h"
#include "LoadClient.h"
#include "ProcessStats.h"
#include "core/services/ParseNumber.h"
#include "net/transport/Clock.h"

using namespace korvex;
using namespace korvex::loadgen;
using net::SleepMicros;

namespace {

const char* kUsage =
    "korvex-loadgen, a load generator for the Korvex room server.\n"
    "\n"
    "usage:\n"
    "  korvex-loadgen --server HOST:PORT[,HOST:PORT...] [--clients N] [--room-size R]\n"
    "                 [--rate HZ] [--bytes B] [--seconds S] [--warmup S] [--threads T]\n"
    "                 [--server-pid PID[,PID...]] [--watch-pid PID] [--join-rate J]\n"
    "  korvex-loadgen --server HOST:PORT --flood N [--flood-from ADDR] [--join-at S,S,...]\n"
    "\n"
    "N clients (default 40), spread over the servers in turn, fill rooms of R (default 40):\n"
    "one per room creates it, the rest join (servers that share a room directory send them to\n"
    "whichever holds the room). Each streams a B-byte state (default 60) at HZ (default 20).\n"
    "After the warm-up (default 5 s) it measures S seconds (default 10) and prints one JSON\n"
    "line: clients, rooms, expected and delivered states per second, the delivered fraction,\n"
    "relay latency p50, p99 and max in ms, and the servers' CPU (% of one core: the busiest,\n"
    "and all together), resident memory (MB, all together) and its own CPU (% of one core, all\n"
    "threads: a load generator near its cores' total is the limit). Server processes are found by\n"
    "their ports on this machine, or given with --server-pid; --watch-pid adds the CPU of\n"
    "another process (the room directory's Redis) as watched_cpu.\n"
    "\n"
    "With --join-rate J the joiners stream nothing: they join a random room and leave it again,\n"
    "J joins per second together, and the line tells the joins per second done, the joins that\n"
    "failed, and the time from asking to joining (p50, p99, max in ms).\n"
    "\n"
    "With --flood N it checks that a flood cannot lock players out: one socket on ADDR (default\n"
    "127.0.0.2) opens N connections (at most 4095), greets each and asks for nothing, opening\n"
    "again whatever the server closes; a player from 127.0.0.1 connects and makes a room at each\n"
    "time of --join-at (default 2,13,29,45 s into the flood). The line tells what the flood got\n"
    "and each join's time from connecting to the room; the exit code is 1 when a join failed.\n";

// Counts the CPUs in this process's affinity mask, not those of the machine, so a run pinned to 4
// of 16 cores gets 4. If the mask cannot be read the answer is 1, never 0, because main divides
// clients by the thread count.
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
    // Room for 256 events a pass. The sockets are watched level-triggered, so those that do not
    // fit are still ready on the next pass.
    std::vector<epoll_event> ready(256);
    // Relies on Stopping being greater than each phase in which the workers must run.
    while (shared.phase.load() < LoadShared::Stopping) {
        // At most 16 new connections a pass, so that clients already connected are still serviced
        // during a large start: 1000 clients on one thread take 63 passes. The loops below go up
        // to `connected` and so leave out clients that have not called Connect yet.
        for (int i = 0; i < 16 && connected < clients.size(); ++i, ++connected) {
            LoadClient& c = *clients[connected];
            c.Connect();
            epoll_event e{};
            e.events = EPOLLIN;
            // The event carries the client's index, which stays valid because the vector is not
            // changed while the worker runs.
            e.data.u64 = connected;
            epoll_ctl(epoll, EPOLL_CTL_ADD, c.Connection().SocketFd(), &e);
        }
        // One clock reading serves the whole pass: the full-service timer and each Step below see
        // the same time.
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
            nextFullServiceUs = now + 50'000;
        }
        // Every connected client is stepped, also without incoming data, since sending goes by the
        // clock and not by arrivals.
        for (std::size_t i = 0; i < connected; ++i)
            clients[i]->Step(now);
        // Keeps the thread from spinning on a zero-timeout epoll_wait, at no more than about 2000
        // passes a second. A datagram that comes in during the sleep is read on the next pass, so
        // a longer sleep would show up in the measured latency.
        SleepMicros(500);
    }
    close(epoll);
}

// Polls every 10 ms. The condition is tested before the deadline, so a condition that already
// holds succeeds even when the time is up, and a failure can come about 10 ms late.
bool WaitFor(const std::function<bool()>& done, double seconds) {
    const std::int64_t deadline = net::SteadyMicros() + static_cast<std::int64_t>(seconds * 1e6);
    while (!done()) {
        if (net::SteadyMicros() > deadline) return false;
        SleepMicros(10'000);
    }
    return true;
}

// Six significant digits, in a form JSON accepts as a number: 0.5 stays 0.5 and 28080000 becomes
// 2.808e+07.
std::string Number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// The parts of a comma-separated list.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The `<=` keeps empty parts: "a,b," gives "a", "b" and "", and an empty text gives one empty
    // part, so the caller's parser gets to judge them. Without a further comma the end is clamped
    // to the text's size, which puts start one past it and ends the loop.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    LoadPlan plan;
    FloodPlan flood;
    bool flooding = false;
    double threadsWanted = 0;
    std::vector<int> serverPids;
    std::optional<int> watchedPid;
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
            for (const std::string& part : Split(value)) {
                Result<ServerAddress> address = ServerAddress::Parse(part);
                if (!address) {
                    error = "--server: " + address.error();
                    break;
                }
                plan.servers.push_back(*address);
            }
        } else if (a == "--flood") {
            flood.connections =
                static_cast<int>(number(1, 4095, "a number of connections (1 to 4095)"));
            flooding = true;
        } else if (a == "--flood-from") {
            flood.from = value;
        } else if (a == "--join-at") {
            flood.joinsAt.clear();
            for (const std::string& part : Split(value)) {
                Result<double> at = ParseNumber(part, 0.0, 3600.0);
                if (!at) {
                    error = "--join-at needs seconds, in order";
                    break;
                }
                if (!flood.joinsAt.empty() && *at < flood.joinsAt.back())
                    error = "--join-at needs seconds, in order";
                flood.joinsAt.push_back(*at);
            }
        } else if (a == "--watch-pid") {
            watchedPid = static_cast<int>(number(1, 1e9, "a process ID"));
        } else if (a == "--join-rate") {
            plan.joinRate = number(1, 1e6, "joins per second");
        } else if (a == "--clients") {
            plan.clients = static_cast<int>(number(1, 12000, "a number of clients (1 to 12000)"));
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
            for (const std::string& part : Split(value)) {
                Result<int> pid = ParseNumber(part, 1, 1'000'000'000);
                if (!pid) {
                    error = "--server-pid needs process IDs";
                    break;
                }
                serverPids.push_back(*pid);
            }
        } else {
            error = "unknown option \"" + a + "\"";
        }
        if (!error.empty()) {
            std::cerr << "korvex-loadgen: " << error << "\n\n" << kUsage;
            return 2;
        }
        ++i;
    }
    if (plan.servers.empty()) {
        std::cerr << "korvex-loadgen: --server HOST:PORT is needed\n\n" << kUsage;
        return 2;
    }
    if (flooding) {
        flood.server = plan.servers.front();
        return RunFlood(flood);
    }
    if (serverPids.empty()) {
        for (const ServerAddress& server : plan.servers) {
            if (server.host != "localhost" && server.host.rfind("127.", 0) != 0) continue;
            if (std::optional<int> pid = FindUdpPortOwner(server.port)) serverPids.push_back(*pid);
        }
    }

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
    if (plan.joinRate == 0 &&
        !WaitFor([&] { return shared.joined == plan.clients - rooms; }, setupSeconds)) {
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
    std::vector<std::optional<double>> cpuBefore;
    for (int pid : serverPids)
        cpuBefore.push_back(ProcessCpuSeconds(pid));
    const std::optional<double> watchedBefore =
        watchedPid ? ProcessCpuSeconds(*watchedPid) : std::nullopt;
    const std::optional<double> ownBefore = ProcessCpuSeconds(getpid());
    SleepMicros(end - net::SteadyMicros());
    const std::optional<double> watchedAfter =
        watchedPid ? ProcessCpuSeconds(*watchedPid) : std::nullopt;
    const std::optional<double> ownAfter = ProcessCpuSeconds(getpid());
    std::optional<double> ownCpu;
    if (ownBefore && ownAfter) ownCpu = 100.0 * (*ownAfter - *ownBefore) / plan.seconds;
    std::optional<double> watchedCpu;
    if (watchedBefore && watchedAfter)
        watchedCpu = 100.0 * (*watchedAfter - *watchedBefore) / plan.seconds;
    // Each server on its own core: the busiest one is the limit.
    std::optional<double> cpuBusiest, cpuTotal, rss;
    for (std::size_t i = 0; i < serverPids.size(); ++i) {
        const std::optional<double> after = ProcessCpuSeconds(serverPids[i]);
        const std::optional<double> memory = ProcessRssMb(serverPids[i]);
        if (!after || !cpuBefore[i] || !memory) continue;
        const double percent = 100.0 * (*after - *cpuBefore[i]) / plan.seconds;
        cpuBusiest = std::max(cpuBusiest.value_or(0), percent);
        cpuTotal = cpuTotal.value_or(0) + percent;
        rss = rss.value_or(0) + *memory;
    }
    SleepMicros(200'000);
    stop(shared.closed > 0 ? "some connections closed during the run" : nullptr);

    LoadTally total;
    for (const LoadTally& t : tallies) {
        total.latency.Merge(t.latency);
        total.delivered += t.delivered;
        total.sent += t.sent;
        total.joinLatency.Merge(t.joinLatency);
        total.joins += t.joins;
        total.joinsFailed += t.joinsFailed;
    }
    auto optional = [](const std::optional<double>& v) {
        return v ? Number(*v) : std::string("null");
    };
    const std::string servers =
        "\"servers\":" + std::to_string(plan.servers.size()) +
        ",\"server_cpu\":" + optional(cpuBusiest) + ",\"server_cpu_total\":" + optional(cpuTotal) +
        ",\"server_rss_mb\":" + optional(rss) + ",\"watched_cpu\":" + optional(watchedCpu) +
        ",\"loadgen_cpu\":" + optional(ownCpu);
    if (plan.joinRate > 0) {
        std::printf(
            "{\"clients\":%d,\"rooms\":%d,\"join_rate\":%s,\"joins_per_s\":%s,"
            "\"joins_failed\":%llu,\"join_p50_ms\":%s,\"join_p99_ms\":%s,\"join_max_ms\":%s,%s}\n",
            plan.clients, rooms, Number(plan.joinRate).c_str(),
            Number(static_cast<double>(total.joins) / plan.seconds).c_str(),
            static_cast<unsigned long long>(total.joinsFailed),
            Number(total.joinLatency.PercentileMs(0.5)).c_str(),
            Number(total.joinLatency.PercentileMs(0.99)).c_str(),
            Number(total.joinLatency.MaxMs()).c_str(), servers.c_str());
        return 0;
    }
    const double delivered = static_cast<double>(total.delivered) / plan.seconds;
    std::printf(
        "{\"clients\":%d,\"rooms\":%d,\"expected_per_s\":%s,\"delivered_per_s\":%s,"
        "\"delivered_fraction\":%s,\"p50_ms\":%s,\"p99_ms\":%s,\"max_ms\":%s,%s}\n",
        plan.clients, rooms, Number(expected).c_str(), Number(delivered).c_str(),
        Number(expected > 0 ? delivered / expected : 0).c_str(),
        Number(total.latency.PercentileMs(0.5)).c_str(),
        Number(total.latency.PercentileMs(0.99)).c_str(), Number(total.latency.MaxMs()).c_str(),
        servers.c_str());
    return 0;
}
