#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/korvex-server/ServerCommandLine.h"
#include "app/korvex-server/ServerOptions.h"

namespace korvex::serverapp {

// Builds the server's configuration from a config file and then the command line, collecting
// everything that is wrong rather than stopping at the first: each problem names where the
// value stands ("korvex-server.toml:12: port" or "--port") and why it is refused.
class ServerConfigLoader {
public:
    // A TOML file of `name = value` lines (ReadText for its text).
    void ReadFile(const std::string& path);
    void ReadText(std::string_view text, const std::string& fileName);
    void Apply(const ServerCommandLine::Given& given);
    // The checks between options, once everything is in; then the Redis password, from the
    // first of: the URL on the command line, redis-password-file, the file redis-password in
    // $CREDENTIALS_DIRECTORY, $KORVEX_REDIS_PASSWORD.
    void Finish();

    bool Ok() const { return problems_.empty(); }
    const std::vector<std::string>& Problems() const { return problems_; }
    // Lines for standard error that do not stop the server (a password file others can read).
    const std::vector<std::string>& Warnings() const { return warnings_; }
    const ServerConfig& Config() const { return config_; }
    // The options given, by file or command line.
    std::vector<std::string> Given() const;

private:
    void Set(const ServerOption& option, const std::string& text, std::int64_t number,
             OptionSource source, const std::string& where);
    void Problem(const std::string& where, const std::string& reason);
    // Where an option was given, for messages; "--NAME" when it was not.
    std::string Where(std::string_view name) const;
    void ReadPassword();

    ServerConfig config_;
    std::map<std::string, std::string, std::less<>> where_;
    std::vector<std::string> problems_;
    std::vector<std::string> warnings_;
};

// The whole of a start: the file of `line` (if any), then its options, then Finish.
ServerConfigLoader LoadServerConfig(const ServerCommandLine& line);

}  // namespace korvex::serverapp
