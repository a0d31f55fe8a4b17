#pragma once

#include <string>
#include <vector>

#include "core/Result.h"
#include "net/redis/RedisUrl.h"

struct redisContext;

namespace korvex::net {

// A reply of Redis, copied out of the client library's own.
struct RedisReply {
    enum class Kind { Nil, Integer, Text, Status, Error, Array };
    Kind kind = Kind::Nil;
    long long integer = 0;
    std::string text;  // of a string, a status or an error
    std::vector<RedisReply> items;
};

// One blocking connection to Redis (hiredis) with a bound on connecting and on each reply, so
// a Redis that hangs costs at most that long. For one thread at a time.
class RedisLink {
public:
    RedisLink() = default;
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // Connects, authenticates and selects the database. The failure names the address without
    // its password.
    Result<void> Connect(const RedisUrl& url, int timeoutMs);
    bool Connected() const { return context_ != nullptr; }
    void Close();

    // Sends the commands together and reads their replies in order (an error reply is a reply).
    // A failure means the connection broke or timed out; it is closed then.
    Result<std::vector<RedisReply>> Run(const std::vector<std::vector<std::string>>& commands);
    Result<RedisReply> Call(const std::vector<std::string>& command);

private:
    redisContext* context_ = nullptr;
    std::string where_;  // the address, for failures
};

}  // namespace korvex::net
