#pragma once

namespace korvex::net {

// The room directory's one Lua script, loaded into Redis once per connection and called as
// EVALSHA <sha> 0 <operation> <arguments...>. Each call runs atomically in Redis, so a place
// is never promised twice however many servers ask at once. docs/deploy.md lists its keys.
extern const char* const kRedisDirectoryScript;

}  // namespace korvex::net
