#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "net/redis/RedisDirectorySettings.h"
#include "net/redis/RedisLink.h"
#include "net/server/RoomDirectory.h"
#include "net/server/ServerLog.h"

namespace korvex::net {

// A ticket is this many random bytes, written as twice as many hex digits.
inline constexpr std::size_t kTicketBytes = 16;

// What the server's thread asks of the directory in Redis.
struct DirectoryRequest {
    enum class Kind { Reserve, Place, Redeem, Release, Remove, Cancel };
    Kind kind = Kind::Reserve;
    std::uint64_t id = 0;  // names the answer
    RoomSpec spec;         // Place; the game version alone for Reserve and Redeem
    std::string room;      // Release, Remove
    std::string ticket;    // Redeem, Cancel
};

struct DirectoryAnswer {
    std::uint64_t id = 0;
    std::variant<Result<Placement>, Result<Redeemed>> result;
};

struct DirectoryLogLine {
    LogLevel level = LogLevel::Info;
    LogEvent event = LogEvent(std::string());
};

// The thread that talks to Redis for one server, so that the server's loop never waits on it:
// requests go in a queue, answers and log lines come back through another, and every call to
// Redis is bounded by the settings' timeout. Requests that arrive together go to Redis in one
// round trip. It keeps the truth of this server's rooms (how many players each holds), renews
// the server's entry every heartbeat, and registers everything again when Redis comes back or
// has lost the entry. While Redis is away, requests fail at once as unavailable and it tries to
// reconnect every heartbeat.
class RedisDirectoryWorker {
public:
    RedisDirectoryWorker(RedisDirectorySettings settings, std::string serverId, int maxRooms);
    // Stops it if Stop has not.
    ~RedisDirectoryWorker();
    RedisDirectoryWorker(const RedisDirectoryWorker&) = delete;
    RedisDirectoryWorker& operator=(const RedisDirectoryWorker&) = delete;

    void Submit(DirectoryRequest request);
    // Takes the answers and log lines that have come (appended to the vectors).
    void Collect(std::vector<DirectoryAnswer>& answers, std::vector<DirectoryLogLine>& lines);
    // Does what was submitted, takes this server out of the directory and ends the thread:
    // within a few timeouts of the settings, however Redis is.
    void Stop();

private:
    struct HeldRoom {
        RoomSpec spec;
        int players = 0;
    };
    using Clock = std::chrono::steady_clock;

    void Run();
    void Connect();
    Result<void> LoadScript();
    Result<void> Register();
    void Heartbeat();
    void Execute(std::vector<DirectoryRequest>& batch);
    // The script's calls together, loading the script again if Redis has forgotten it.
    Result<std::vector<RedisReply>> RunScript(const std::vector<std::vector<std::string>>& calls);
    std::vector<std::string> Call(std::initializer_list<std::string> args) const;
    void Conclude(const DirectoryRequest& request, const std::string& name,
                  const std::string& ticket, const RedisReply& reply);
    void Unreachable(const DirectoryRequest& request, const std::string& why);
    void Lost(const std::string& why);
    void Answer(std::uint64_t id, std::variant<Result<Placement>, Result<Redeemed>> result);
    void Log(LogLevel level, LogEvent event);
    int Players() const;

    const RedisDirectorySettings settings_;
    const std::string serverId_;
    const int maxRooms_;

    // The thread's own.
    RedisLink link_;
    std::string sha_;
    std::map<std::string, HeldRoom> rooms_;
    std::uint64_t roomsNamed_ = 0;
    bool everConnected_ = false;
    bool down_ = false;  // an outage has been logged
    bool registerAgain_ = false;
    Clock::time_point nextConnect_{};
    std::vector<DirectoryAnswer> answersOut_;
    std::vector<DirectoryLogLine> linesOut_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<DirectoryRequest> queue_;
    std::vector<DirectoryAnswer> answers_;
    std::vector<DirectoryLogLine> lines_;
    std::atomic<bool> ready_{false};  // answers or lines wait to be collected
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace korvex::net
