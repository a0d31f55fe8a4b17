/*
 * Runs several room servers in one process, sharing a Redis directory, together with the games and
 * raw clients that connect to them. The constructor starts the servers, and PumpUntil then
 * advances all parties in turn until a condition holds. PumpFor and Registered are built on that
 * loop, so the servers are still serviced while a test waits for them to appear in the directory.
 */
#include "ClusterHarness.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace korvex::test {

net::RedisDirectorySettings Cluster::Directory() {
    net::RedisDirectorySettings d;
    // Ten heartbeats fit into one expiry, so a late one does not make a live server vanish.
    d.heartbeatMs = 100;
    d.expiryMs = 1000;
    return d;
}

Cluster::Cluster(RedisProcess& r, int count, net::ServerSettings settings,
                 net::RedisDirectorySettings directory)
    : redis(r) {
    directory.url = redis.Url();
    directory.publicAddress = ServerAddress{"127.0.0.1", 0};
    for (int i = 0; i < count; ++i) {
        auto shared = std::make_unique<net::RedisRoomDirectory>(directory);
        // The raw pointer is taken before the move; the server then owns the directory, so it is
        // valid only while that server lives.
        directories.push_back(shared.get());
        servers.push_back(std::make_unique<net::RoomServer>(settings, std::move(shared)));
        Result<void> started = servers.back()->Start();
        if (!started) throw std::runtime_error(started.error());
    }
}

net::RoomClientSettings Cluster::ClientSettings(int server) const {
    net::RoomClientSettings s;
    s.server = ServerAddress{"127.0.0.1", servers[static_cast<std::size_t>(server)]->Port()};
    s.connection.timeoutMs = 2000;
    return s;
}

Game& Cluster::AddGame(int server) {
    games.push_back(std::make_unique<Game>(ClientSettings(server)));
    return *games.back();
}

RawClient& Cluster::AddRaw(int server, const std::string& version, const std::string& name) {
    raws.push_back(std::make_unique<RawClient>());
    RawClient& raw = *raws.back();
    Result<void> r = raw.connection.Connect(*ClientSettings(server).server, version, name);
    if (!r) throw std::runtime_error(r.error());
    return raw;
}

bool Cluster::PumpUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        for (auto& s : servers)
            s->Service();
        for (auto& g : games)
            g->scene.RunFrame(1.0 / 60);
        for (auto& r : raws)
            r->Service();
        // Servers run again after the clients, so requests sent in this round can be handled
        // before done is checked.
        for (auto& s : servers)
            s->Service();
        // Checked before the deadline, so one full round runs even when seconds is 0.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void Cluster::PumpFor(double seconds) {
    PumpUntil([] { return false; }, seconds);
}

bool Cluster::Registered(double seconds) {
    return PumpUntil(
        [&] {
            for (net::RedisRoomDirectory* d : directories) {
                const net::RedisReply r = redis.Call({"EXISTS", "korvex:server:" + d->ServerId()});
                if (r.integer != 1) return false;
            }
            return true;
        },
        seconds);
}

std::size_t Cluster::Players() const {
    std::size_t n = 0;
    for (const auto& s : servers)
        n += s->Stats().players;
    return n;
}

}  // namespace korvex::test
