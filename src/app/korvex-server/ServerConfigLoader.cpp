/*
 * Turns option values from TOML text and from the command line into one ServerConfig. ReadText and
 * Apply both check a value against its option's kind and range, then hand it to Set, which lets
 * the option's own apply function store it and notes in where_ where it came from. where_ then
 * serves the messages, the test whether an option was given, and the list that Given returns. A
 * later value replaces an earlier one, so the file has to be read before the command line is
 * applied, and Finish runs last because it compares options with each other.
 */
#include "app/korvex-server/ServerConfigLoader.h"

#include <sys/stat.h>

#include <toml++/toml.h>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/services/ParseNumber.h"
#include "platform/posix/RegularFile.h"

namespace korvex::serverapp {

namespace {

constexpr std::size_t kMaxConfigBytes = 1 << 20;
constexpr std::size_t kMaxPasswordBytes = 4096;

const char* Describe(toml::node_type type) {
    switch (type) {
        case toml::node_type::string:
            return "a string";
        case toml::node_type::integer:
            return "an integer";
        case toml::node_type::floating_point:
            return "a number with a fraction";
        case toml::node_type::boolean:
            return "true or false";
        case toml::node_type::array:
            return "an array";
        case toml::node_type::table:
            return "a table";
        default:
            return "a date or time";
    }
}

// Edits (insertions, removals, changes) that turn a into b.
std::size_t Distance(std::string_view a, std::string_view b) {
    // A single row stands in for the whole edit-distance table: before round i, row[j] is the cost
    // of turning the first i - 1 characters of a into the first j of b. diagonal keeps the
    // upper-left value, which the previous step has already overwritten. "prt" against "port" ends
    // at 1; "prot" ends at 2, because a swap counts as two changes.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string UnknownOption(std::string_view name) {
    std::string reason = "no such option";
    const ServerOption* best = nullptr;
    // Starting at 3 with a strict comparison allows a hint at distance 1 or 2 only, and keeps the
    // earlier table entry on a tie: "max-room" is 1 away from max-rooms and gets the hint.
    std::size_t bestDistance = 3;
    for (const ServerOption& option : ServerOptions()) {
        const std::size_t d = Distance(name, option.name);
        if (d < bestDistance) {
            best = &option;
            bestDistance = d;
        }
    }
    if (best != nullptr) reason += " (did you mean " + std::string(best->name) + "?)";
    return reason;
}

}  // namespace

void ServerConfigLoader::Problem(const std::string& where, const std::string& reason) {
    problems_.push_back(where + ": " + reason);
}

std::string ServerConfigLoader::Where(std::string_view name) const {
    const auto it = where_.find(name);
    return it != where_.end() ? it->second : "--" + std::string(name);
}

void ServerConfigLoader::Set(const ServerOption& option, const std::string& text,
                             std::int64_t number, OptionSource source, const std::string& where) {
    if (Result<void> applied = option.apply(config_, text, number, source); !applied) {
        Problem(where, applied.error());
        return;
    }
    // Noted only once apply has accepted the value, so a refused one does not count as given. When
    // the command line overrides the file, later messages point to the command line.
    where_[std::string(option.name)] = where;
}

void ServerConfigLoader::ReadFile(const std::string& path) {
    const auto bytes = ReadRegularFile(path, kMaxConfigBytes);
    if (!bytes) {
        problems_.push_back(bytes.error());
        return;
    }
    ReadText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
}

void ServerConfigLoader::ReadText(std::string_view text, const std::string& fileName) {
    toml::table table;
    // The library reports parse errors only by exception.
    try {
        table = toml::parse(text, fileName);
    } catch (const toml::parse_error& e) {
        // A syntax error gives up the whole file: the loop below needs a finished table, so none
        // of its options has been applied yet.
        problems_.push_back(fileName + ":" + std::to_string(e.source().begin.line) + ": " +
                            std::string(e.description()));
        return;
    }
    // The table is ordered by name; the problems are told in the file's order.
    std::vector<std::pair<std::uint32_t, std::string>> found;
    // Problems from before this file stay in front. Those of each key are moved from here on into
    // found, tagged with the key's line, and the list is cut back to this length before the next
    // key.
    const std::size_t before = problems_.size();
    for (const auto& [key, node] : table) {
        const std::uint32_t line = key.source().begin.line;
        const std::string where = fileName + ":" + std::to_string(line) + ": " + std::string(key);
        const ServerOption* option = FindServerOption(key.str());
        if (option == nullptr) {
            Problem(where, UnknownOption(key.str()));
        } else if (option->kind == OptionKind::Integer) {
            // Null for any other type, so 60.0 is refused as a number with a fraction rather than
            // rounded.
            const auto* value = node.as_integer();
            if (value == nullptr) {
                Problem(where, IntegerRange(*option) + ", not " + Describe(node.type()));
            } else if (value->get() < option->low || value->get() > option->high) {
                Problem(where, IntegerRange(*option) + ", not " + std::to_string(value->get()));
            } else {
                Set(*option, std::string(), value->get(), OptionSource::ConfigFile, where);
            }
        } else {
            const auto* value = node.as_string();
            if (value == nullptr) {
                Problem(where, std::string("needs a string in double quotes, not ") +
                                   Describe(node.type()));
            } else {
                Set(*option, value->get(), 0, OptionSource::ConfigFile, where);
            }
        }
        for (std::size_t i = before; i < problems_.size(); ++i)
            found.emplace_back(line, std::move(problems_[i]));
        problems_.resize(before);
    }
    // Stable, so problems that share a line keep the order in which they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [line, problem] : found)
        problems_.push_back(std::move(problem));
}

void ServerConfigLoader::Apply(const ServerCommandLine::Given& given) {
    const ServerOption& option = *given.option;
    const std::string where = "--" + std::string(option.name);
    if (option.kind == OptionKind::Integer) {
        // ParseNumber checks the range as well, so text that is no number and a number out of
        // range end in the same message.
        Result<std::int64_t> n = ParseNumber<std::int64_t>(given.value, option.low, option.high);
        if (!n) {
            Problem(where, IntegerRange(option) + ", not \"" + given.value + "\"");
            return;
        }
        Set(option, given.value, *n, OptionSource::CommandLine, where);
    } else {
        Set(option, given.value, 0, OptionSource::CommandLine, where);
    }
}

void ServerConfigLoader::Finish() {
    if (!config_.redis) {
        for (const ServerOption& option : ServerOptions()) {
            // where_ tells an option that was given from one at its default; without this test
            // every start without Redis would be refused.
            if (option.needsRedis && where_.count(option.name) != 0)
                Problem(Where(option.name), "goes with redis, a room directory shared in Redis");
        }
        return;
    }
    // The defaults take part too: heartbeat = 2000 alone meets the default expiry of 3000, and
    // 3000 < 4000 is refused. The message then points to heartbeat, the option that was actually
    // given.
    if (config_.heartbeatExpiryMs < 2 * config_.heartbeatMs) {
        Problem(Where(where_.count("heartbeat-expiry") != 0 ? "heartbeat-expiry" : "heartbeat"),
                "heartbeat-expiry (" + std::to_string(config_.heartbeatExpiryMs) +
                    ") must be at least twice heartbeat (" + std::to_string(config_.heartbeatMs) +
                    ")");
    }
    if (!config_.publicAddress && config_.server.bindAddress == "0.0.0.0") {
        Problem(Where("redis"),
                "needs public-address HOST:PORT, where players reach this server (or bind "
                "naming one address)");
    }
    ReadPassword();
}

void ServerConfigLoader::ReadPassword() {
    // Needs config_.redis to be set, which Finish has made sure of. A password already here came
    // in the URL on the command line, as the config file may not carry one.
    if (!config_.redis->password.empty()) return;
    std::string path = config_.redisPasswordFile;
    std::string where = Where("redis-password-file");
    if (path.empty()) {
        const char* credentials = std::getenv("CREDENTIALS_DIRECTORY");
        if (credentials != nullptr && *credentials != '\0') {
            const std::string candidate = std::string(credentials) + "/redis-password";
            struct stat st {};
            // Only a missing entry falls through to the environment variable. One that exists but
            // cannot be read is reported below, not passed over for another source.
            if (::lstat(candidate.c_str(), &st) == 0) {
                path = candidate;
                where = "$CREDENTIALS_DIRECTORY";
            }
        }
    }
    if (path.empty()) {
        // With no source left the password stays empty and nothing is reported, so a Redis without
        // one can be used.
        if (const char* password = std::getenv("KORVEX_REDIS_PASSWORD");
            password != nullptr && *password != '\0')
            config_.redis->password = password;
        return;
    }
    const auto bytes = ReadRegularFile(path, kMaxPasswordBytes);
    if (!bytes) {
        Problem(where, bytes.error());
        return;
    }
    std::string password(bytes->begin(), bytes->end());
    // Without a '\n' find returns npos, the largest size, and min keeps the whole text. "abc\r\n"
    // is cut to "abc\r" and then to "abc".
    password.resize(std::min(password.size(), password.find('\n')));
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.empty()) {
        Problem(where, path + " holds no password on its first line");
        return;
    }
    config_.redis->password = std::move(password);
    struct stat st {};
    // Mode 0640 or 0644 brings the warning, 0600 does not. Files from the credentials directory
    // are left out, as their modes are not the user's to set.
    if (where != "$CREDENTIALS_DIRECTORY" && ::stat(path.c_str(), &st) == 0 &&
        (st.st_mode & (S_IRGRP | S_IROTH)) != 0)
        warnings_.push_back(path + " can be read by other users (chmod 600 " + path + ")");
}

std::vector<std::string> ServerConfigLoader::Given() const {
    // Sorted by name, as the map is, and without refused options; the list suits the `set` of
    // CommentedConfig.
    std::vector<std::string> names;
    for (const auto& [name, where] : where_)
        names.push_back(name);
    return names;
}

ServerConfigLoader LoadServerConfig(const ServerCommandLine& line) {
    ServerConfigLoader loader;
    if (!line.configFile.empty()) loader.ReadFile(line.configFile);
    for (const ServerCommandLine::Given& given : line.options)
        loader.Apply(given);
    loader.Finish();
    return loader;
}

}  // namespace korvex::serverapp
