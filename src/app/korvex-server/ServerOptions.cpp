/*
 * Holds the table of options and the texts made from it: the option lines of --help and the
 * commented config file. Each entry pairs a show function, which writes the current value as TOML,
 * with an apply function, which checks and stores a new one, so code that walks the table needs no
 * case for a single option. Defaults are not in the table: they are found by showing a freshly
 * made ServerConfig. Both outputs share the help texts, and WithNote adds the default to them in
 * one and the range in the other.
 */
#include "app/korvex-server/ServerOptions.h"

#include <arpa/inet.h>

#include <algorithm>
#include <type_traits>

#include "core/services/Json.h"

namespace korvex::serverapp {

namespace {

using net::LogLevel;

std::string Quoted(const std::string& text) {
    return Json::Quote(text);  // a TOML basic string escapes as JSON does
}

const char* LogFormatName(LogFormat format) {
    // These words must stay the ones that log-format's apply accepts, or a written config could
    // not be read back.
    return format == LogFormat::Json ? "json" : "text";
}

// A whole-number option held in a field of the server's settings (`Settings::*`) or of the
// config itself.
template <auto Field>
std::string ShowServer(const ServerConfig& c) {
    // Field is a template argument, so each option gets a plain function of its own that fits the
    // table's function pointer, with no state to carry.
    return std::to_string(c.server.*Field);
}
template <auto Field>
Result<void> SetServer(ServerConfig& c, const std::string&, std::int64_t n, OptionSource) {
    // The cast checks nothing. Both callers hold n to the entry's low and high beforehand, so that
    // range must fit the type of the field.
    c.server.*Field = static_cast<std::remove_reference_t<decltype(c.server.*Field)>>(n);
    return Ok();
}
template <auto Field>
std::string ShowConfig(const ServerConfig& c) {
    return std::to_string(c.*Field);
}
template <auto Field>
Result<void> SetConfig(ServerConfig& c, const std::string&, std::int64_t n, OptionSource) {
    // Meant for the int fields of ServerConfig; the largest value the table lets through here is
    // 600000.
    c.*Field = static_cast<int>(n);
    return Ok();
}

// Help texts are lines of at most this many characters, at this column of --help.
constexpr std::size_t kHelpWidth = 54;

// The order here is the order in --help and in the config file. Options with needsRedis must stay
// together at the end: both writers print the group's heading once, before the first of them, so
// an ordinary option placed later would appear under it. For text options low and high are unused
// and left at 0. A show that returns an empty string means the option has no value, and then
// example is what the config file displays.
const ServerOption kOptions[] = {
    {"port", "P", OptionKind::Integer, 0, 65535, "UDP port to listen on; 0 picks a free one\n",
     false, "", ShowServer<&net::ServerSettings::port>, SetServer<&net::ServerSettings::port>},
    {"bind", "ADDR", OptionKind::Text, 0, 0,
     "IPv4 address to listen on; 0.0.0.0 is every interface\n", false, "",
     [](const ServerConfig& c) { return Quoted(c.server.bindAddress); },
     [](ServerConfig& c, const std::string& text, std::int64_t, OptionSource) -> Result<void> {
         in_addr parsed{};
         // inet_pton takes numeric addresses only, so a host name such as localhost is refused.
         // The parsed form is dropped; the text is what gets stored.
         if (inet_pton(AF_INET, text.c_str(), &parsed) != 1)
             return Fail("needs an IPv4 address such as 127.0.0.1, not \"" + text + "\"");
         c.server.bindAddress = text;
         return Ok();
     }},
    {"max-rooms", "N", OptionKind::Integer, 1, 100000,
     "rooms held at once; a player who would need another\n"
     "is told the server is full\n",
     false, "", ShowServer<&net::ServerSettings::maxRooms>,
     SetServer<&net::ServerSettings::maxRooms>},
    {"send-rate", "HZ", OptionKind::Integer, 1, 60,
     "state messages a second of each car, told to the games\n", false, "",
     ShowServer<&net::ServerSettings::sendRate>, SetServer<&net::ServerSettings::sendRate>},
    {"stream-delay", "MS", OptionKind::Integer, 0, 1000,
     "longest wait of a state message for others to share\n"
     "its datagram\n",
     false, "", ShowServer<&net::ServerSettings::streamDelayMs>,
     SetServer<&net::ServerSettings::streamDelayMs>},
    {"max-connections", "N", OptionKind::Integer, 1, net::kMaxServerConnections,
     "connections at once; when full, the one idle outside a\n"
     "room the longest makes way for a new one\n",
     false, "", ShowServer<&net::ServerSettings::maxConnections>,
     SetServer<&net::ServerSettings::maxConnections>},
    {"max-per-address", "N", OptionKind::Integer, 1, net::kMaxServerConnections,
     "connections at once from one IP address (loopback\n"
     "counts like any other)\n",
     false, "", ShowServer<&net::ServerSettings::maxPerAddress>,
     SetServer<&net::ServerSettings::maxPerAddress>},
    {"idle-timeout", "MS", OptionKind::Integer, 1000, 3'600'000,
     "a connection outside a room that asks for none this\n"
     "long is closed\n",
     false, "", ShowServer<&net::ServerSettings::idleTimeoutMs>,
     SetServer<&net::ServerSettings::idleTimeoutMs>},
    {"log-level", "L", OptionKind::Text, 0, 0,
     "error, warn, info or debug; rule breakers are logged\n"
     "at warn\n",
     false, "", [](const ServerConfig& c) { return Quoted(net::LogLevelName(c.logLevel)); },
     [](ServerConfig& c, const std::string& text, std::int64_t, OptionSource) -> Result<void> {
         if (!net::ParseLogLevel(text, c.logLevel)) return Fail("needs error, warn, info or debug");
         return Ok();
     }},
    {"log-format", "F", OptionKind::Text, 0, 0,
     "text (a line a message) or json (an object a line,\n"
     "for log shippers)\n",
     false, "", [](const ServerConfig& c) { return Quoted(LogFormatName(c.logFormat)); },
     [](ServerConfig& c, const std::string& text, std::int64_t, OptionSource) -> Result<void> {
         if (text == "text") {
             c.logFormat = LogFormat::Text;
         } else if (text == "json") {
             c.logFormat = LogFormat::Json;
         } else {
             return Fail("needs text or json");
         }
         return Ok();
     }},
    {"redis", "URL", OptionKind::Text, 0, 0,
     "redis://HOST[:PORT][/DB]: servers that name the same\n"
     "Redis share their room directory and act as one\n"
     "service (without it the directory is in memory)\n",
     false, "\"redis://127.0.0.1:6379\"",
     [](const ServerConfig& c) {
         // Empty rather than a quoted empty string: DefaultNote then leaves out its note, and
         // CommentedConfig falls back on the example.
         if (!c.redis) return std::string();
         // A copy, so that clearing the password leaves the one in the config in place.
         net::RedisUrl shown = *c.redis;
         shown.password.clear();  // never written out
         return Quoted(shown.Redacted());
     },
     [](ServerConfig& c, const std::string& text, std::int64_t,
        OptionSource source) -> Result<void> {
         Result<net::RedisUrl> url = net::RedisUrl::Parse(text);
         if (!url) return url.failure();
         // Only the source makes the difference: the same URL is accepted on the command line, and
         // its password then comes before the other places ReadPassword looks in.
         if (source == OptionSource::ConfigFile && !url->password.empty())
             return Fail(
                 "a password has no place in the config file: put it in a file of its "
                 "own, named by redis-password-file");
         // Replaces the URL as a whole: a redis on the command line keeps nothing of the file's,
         // neither port nor database.
         c.redis = std::move(*url);
         return Ok();
     }},
    {"redis-password-file", "FILE", OptionKind::Text, 0, 0,
     "a file that holds the Redis password on its first\n"
     "line; without it the password comes from the file\n"
     "redis-password in $CREDENTIALS_DIRECTORY (systemd's\n"
     "LoadCredential=), else from KORVEX_REDIS_PASSWORD\n",
     true, "\"/run/secrets/redis-password\"",
     [](const ServerConfig& c) {
         return c.redisPasswordFile.empty() ? std::string() : Quoted(c.redisPasswordFile);
     },
     [](ServerConfig& c, const std::string& text, std::int64_t, OptionSource) -> Result<void> {
         // An empty name stands for "not given" in ReadPassword, which would quietly turn to the
         // next source.
         if (text.empty()) return Fail("needs a file name");
         c.redisPasswordFile = text;
         return Ok();
     }},
    {"public-address", "HOST:PORT", OptionKind::Text, 0, 0,
     "where players reach this server, told to the others\n"
     "for redirects (default: bind and port, when bind\n"
     "names one address)\n",
     true, "\"192.0.2.10:47800\"",
     [](const ServerConfig& c) {
         return c.publicAddress ? Quoted(c.publicAddress->ToString()) : std::string();
     },
     [](ServerConfig& c, const std::string& text, std::int64_t, OptionSource) -> Result<void> {
         Result<ServerAddress> address = ServerAddress::Parse(text);
         if (!address) return address.failure();
         if (address->host == "0.0.0.0") return Fail("0.0.0.0 is not an address players can reach");
         c.publicAddress = std::move(*address);
         return Ok();
     }},
    {"heartbeat", "MS", OptionKind::Integer, 50, 60000,
     "how often the server renews its entry in the directory\n", true, "",
     ShowConfig<&ServerConfig::heartbeatMs>, SetConfig<&ServerConfig::heartbeatMs>},
    {"heartbeat-expiry", "MS", OptionKind::Integer, 100, 600000,
     "an entry not renewed for this long is gone, with the\n"
     "server's rooms; at least twice the heartbeat\n",
     true, "", ShowConfig<&ServerConfig::heartbeatExpiryMs>,
     SetConfig<&ServerConfig::heartbeatExpiryMs>},
};

// Lines of `text`, each without its '\n'.
template <class Each>
void ForEachLine(std::string_view text, Each each) {
    // A final '\n' brings no extra empty line: "a\nb\n" gives "a" and "b", while "a\n\nb" gives an
    // empty line between them.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        each(text.substr(0, end));
        // Needed for a last line without '\n': npos + 1 wraps to 0, nothing would be removed and
        // the loop would never end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

std::string DefaultNote(const ServerOption& option) {
    // The struct's initialisers are thus the only place to change a default. heartbeat gives
    // "(default 1000)"; redis shows nothing and gets no note.
    const std::string shown = option.show(ServerConfig{});
    return shown.empty() ? std::string() : "(default " + shown + ")";
}

// `lines` with `note` at the end of the last line, or on a line of its own when it would pass
// `width`.
std::string WithNote(std::string_view lines, const std::string& note, std::size_t width) {
    std::string out(lines);
    if (note.empty()) return out;
    // The last '\n' has to go first, or the search below would find it and take the last line to
    // be empty.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    const std::size_t lastStart = out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1;
    // The 1 is the space before the note. For max-rooms the last line has 26 characters and "(1 to
    // 100000)" has 13, so 26 + 1 + 13 = 40 fits in 54. The heartbeat line already fills all 54, so
    // its note moves to the next line.
    out += out.size() - lastStart + 1 + note.size() <= width ? " " : "\n";
    return out + note + "\n";
}

}  // namespace

std::span<const ServerOption> ServerOptions() {
    // The table is static, so this span, and the pointers that FindServerOption returns, stay
    // valid while the program runs.
    return kOptions;
}

const ServerOption* FindServerOption(std::string_view name) {
    for (const ServerOption& option : kOptions) {
        // The match is exact and takes the bare name, without the leading dashes. Names must be
        // unique, as the first match wins.
        if (option.name == name) return &option;
    }
    return nullptr;
}

std::string IntegerRange(const ServerOption& option) {
    return "needs a whole number from " + std::to_string(option.low) + " to " +
           std::to_string(option.high);
}

std::string OptionHelp() {
    std::string out;
    bool redisHeading = false;
    for (const ServerOption& option : kOptions) {
        if (option.needsRedis && !redisHeading) {
            out += "\n  with --redis only:\n";
            redisHeading = true;
        }
        out += HelpEntry("--" + std::string(option.name) + " " + std::string(option.argument),
                         WithNote(option.help, DefaultNote(option), kHelpWidth));
    }
    return out;
}

std::string HelpEntry(const std::string& head, std::string_view lines) {
    // The head is written together with the first help line, so an entry with empty lines gives no
    // output, not even its head.
    const std::string indent(kHelpColumn, ' ');
    std::string out;
    bool first = true;
    ForEachLine(lines, [&](std::string_view line) {
        // The 3 is the indent of two plus at least one blank, so a head of up to 21 characters
        // shares the first line. "--port P" has 8 and is padded with 14 blanks to reach column 24;
        // "--redis-password-file FILE" has 26 and gets a line of its own.
        if (first && head.size() + 3 <= kHelpColumn) {
            out += "  " + head + std::string(kHelpColumn - 2 - head.size(), ' ');
        } else {
            if (first) out += "  " + head + "\n";
            out += indent;
        }
        out += std::string(line) + "\n";
        first = false;
    });
    return out;
}

std::string CommentedConfig(const ServerConfig& config, std::span<const std::string> set) {
    std::string out =
        "# korvex-server's configuration: any option of its command line, as\n"
        "#   name = value\n"
        "# (numbers bare, everything else in double quotes). An option given on the command\n"
        "# line wins over this file. Every option is shown below, commented out at its default;\n"
        "# take away the \"#\" before the name to change it, and check the file with\n"
        "#   korvex-server --check-config FILE\n"
        "# The Redis password never goes here: see redis-password-file.\n";
    bool redisHeading = false;
    for (const ServerOption& option : kOptions) {
        if (option.needsRedis && !redisHeading) {
            out += "\n# The following go with redis only.\n";
            redisHeading = true;
        }
        out += "\n";
        // The comment carries the range, not the default, since the default already stands on the
        // value line below it.
        const std::string range =
            option.kind == OptionKind::Integer
                ? "(" + std::to_string(option.low) + " to " + std::to_string(option.high) + ")"
                : std::string();
        ForEachLine(WithNote(option.help, range, kHelpWidth),
                    [&](std::string_view line) { out += "# " + std::string(line) + "\n"; });
        const bool given = std::find(set.begin(), set.end(), option.name) != set.end();
        // An option outside `set` shows its default even when config holds something else. With
        // log-format in `set` and Json in config the line is log-format = "json"; otherwise it is
        // #log-format = "text".
        std::string value = option.show(given ? config : ServerConfig{});
        // A bare "name = " is not valid TOML, so the example keeps the line usable once its "#" is
        // taken away.
        if (value.empty()) value = std::string(option.example);
        out += (given ? "" : "#") + std::string(option.name) + " = " + value + "\n";
    }
    return out;
}

}  // namespace korvex::serverapp
