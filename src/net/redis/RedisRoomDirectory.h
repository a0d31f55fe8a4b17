#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/redis/RedisDirectorySettings.h"
#include "net/redis/RedisDirectoryWorker.h"
#include "net/server/RoomDirectory.h"

namespace korvex::net {

// The room directory that several servers share in Redis (docs/deploy.md). The server's
// thread only queues requests and takes answers in Poll; a RedisDirectoryWorker does the
// talking. Its server is known there by a random ID, and its rooms are named after it.
class RedisRoomDirectory : public RoomDirectory {
public:
    explicit RedisRoomDirectory(RedisDirectorySettings settings);
    ~RedisRoomDirectory() override;

    void Attach(const DirectoryHost& host) override;
    void CreateRoom(const RoomSpec& spec, Answer<Placement> answer) override;
    void ReserveRandom(const std::string& gameVersion, Answer<Placement> answer) override;
    void Redeem(const std::string& ticket, const std::string& gameVersion,
                Answer<Redeemed> answer) override;
    void ReleasePlace(const std::string& room) override;
    void RemoveRoom(const std::string& room) override;
    void CancelTicket(const std::string& ticket) override;
    void Poll() override;
    void Close() override;
    std::size_t RoomCount() const override { return listed_; }
    void SetLogSink(LogSink sink, LogLevel level) override;

    const std::string& ServerId() const { return serverId_; }
    // The address the other servers send players to (known once attached).
    const ServerAddress& PublicAddress() const { return settings_.publicAddress; }

private:
    // False when there is no worker (not attached, or closed): the request is not made.
    bool Submit(DirectoryRequest request);

    RedisDirectorySettings settings_;
    std::string serverId_;
    std::unique_ptr<RedisDirectoryWorker> worker_;
    std::uint64_t nextId_ = 1;
    struct Waiting {
        Answer<Placement> answer;
        bool newRoom = false;
    };
    std::unordered_map<std::uint64_t, Waiting> placements_;
    std::unordered_map<std::uint64_t, Answer<Redeemed>> redemptions_;
    std::size_t listed_ = 0;
    LogSink log_;
    LogLevel logLevel_ = LogLevel::Info;
    std::vector<DirectoryAnswer> answers_;
    std::vector<DirectoryLogLine> lines_;
};

}  // namespace korvex::net
