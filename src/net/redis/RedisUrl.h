#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Result.h"

namespace korvex::net {

// Where the shared room directory lives: redis://[[USER]:PASSWORD@]HOST[:PORT][/DB].
struct RedisUrl {
    std::string host;
    std::uint16_t port = 6379;
    std::string user;  // with a password: Redis 6 access lists; empty for the default user
    std::string password;
    int db = 0;

    // Percent escapes in the user and password are decoded. A failure never repeats the
    // password.
    static Result<RedisUrl> Parse(std::string_view text);
    // For log lines: the password shown as ***.
    std::string Redacted() const;
};

}  // namespace korvex::net
