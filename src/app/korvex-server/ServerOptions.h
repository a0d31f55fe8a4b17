#pragma once

// The one table of korvex-server's options. The command line, the config file, --help and the
// commented config that --print-config writes (and the packages ship) all read it, so an option
// added here is at once settable, checked and documented everywhere.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "core/network/ServerAddress.h"
#include "net/redis/RedisUrl.h"
#include "net/server/ServerLog.h"
#include "net/server/ServerSettings.h"

namespace korvex::serverapp {

enum class LogFormat { Text, Json };

// Everything the options decide.
struct ServerConfig {
    net::ServerSettings server;
    net::LogLevel logLevel = net::LogLevel::Info;
    LogFormat logFormat = LogFormat::Text;
    std::optional<net::RedisUrl> redis;
    std::optional<ServerAddress> publicAddress;
    int heartbeatMs = 1000;
    int heartbeatExpiryMs = 3000;
    std::string redisPasswordFile;
};

// Where a value came from: a config file must not hold a password.
enum class OptionSource { CommandLine, ConfigFile };

enum class OptionKind { Integer, Text };

struct ServerOption {
    // "max-rooms": --max-rooms on the command line, max-rooms = ... in the config file.
    std::string_view name;
    // The value's name in --help ("N", "MS", "URL").
    std::string_view argument;
    OptionKind kind;
    // The range of an integer option.
    std::int64_t low = 0;
    std::int64_t high = 0;
    // What it does, for --help and the config file's comments; lines end with '\n'.
    std::string_view help;
    // Options of a group that only --redis gives a meaning.
    bool needsRedis = false;
    // For an option without a default: a value to show in the commented config file, as TOML.
    std::string_view example;
    // The value in `config` as TOML ("47800", "\"0.0.0.0\""); empty when it has none.
    std::string (*show)(const ServerConfig& config);
    // Stores a value of the option's kind (integers already in range); fails with the reason
    // when the value is still not one the option takes.
    Result<void> (*apply)(ServerConfig& config, const std::string& text, std::int64_t number,
                          OptionSource source);
};

std::span<const ServerOption> ServerOptions();
const ServerOption* FindServerOption(std::string_view name);

// The reason an integer option refuses a value: "needs a whole number from 1 to 60".
std::string IntegerRange(const ServerOption& option);

// The column at which --help explains its options.
inline constexpr std::size_t kHelpColumn = 24;
// An entry of --help: "  --port P" and the lines that say what it does.
std::string HelpEntry(const std::string& head, std::string_view lines);
// The option lines of --help.
std::string OptionHelp();
// A config file with every option commented out at its default (or an example value), but for
// those named in `set`, written with their value in `config`.
std::string CommentedConfig(const ServerConfig& config = {}, std::span<const std::string> set = {});

}  // namespace korvex::serverapp
