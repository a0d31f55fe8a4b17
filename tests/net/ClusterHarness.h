#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NetHarness.h"
#include "RedisProcess.h"
#include "net/redis/RedisRoomDirectory.h"

namespace korvex::test {

// Room servers in this process that share their room directory in the test's Redis, with
// short heartbeats, and the games and raw clients that use them.
struct Cluster {
    Cluster(RedisProcess& redis, int servers, net::ServerSettings settings = Network::Defaults(),
            net::RedisDirectorySettings directory = Directory());
    // Heartbeats of 100 ms, entries that expire after 1 s.
    static net::RedisDirectorySettings Directory();

    net::RoomServer& Server(int i) { return *servers[static_cast<std::size_t>(i)]; }
    net::RedisRoomDirectory& DirectoryOf(int i) {
        return *directories[static_cast<std::size_t>(i)];
    }
    net::RoomClientSettings ClientSettings(int server) const;
    Game& AddGame(int server);
    RawClient& AddRaw(int server, const std::string& version = "1.0",
                      const std::string& name = "raw");

    // Services every server, game and raw client until `done` holds; false after `seconds`.
    bool PumpUntil(const std::function<bool()>& done, double seconds = HangGuardSeconds());
    void PumpFor(double seconds);
    // Until every server is in the directory.
    bool Registered(double seconds = HangGuardSeconds());
    // Players in the rooms of every server.
    std::size_t Players() const;

    RedisProcess& redis;
    std::vector<std::unique_ptr<net::RoomServer>> servers;
    std::vector<net::RedisRoomDirectory*> directories;
    std::vector<std::unique_ptr<Game>> games;
    std::vector<std::unique_ptr<RawClient>> raws;
};

}  // namespace korvex::test
