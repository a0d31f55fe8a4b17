/*
 * Reads a Redis address into its parts and writes it back without the password. Parse works from
 * the outside in: it takes off the scheme, then everything up to the last @, then the database
 * after the slash, and leaves host and port to ServerAddress. Each step shortens the text the next
 * one sees, so their order decides which characters are allowed where.
 */
#include "net/redis/RedisUrl.h"

#include "core/network/ServerAddress.h"
#include "core/services/ParseNumber.h"

namespace korvex::net {

namespace {

constexpr std::string_view kScheme = "redis://";
constexpr const char* kForm = "redis://[:PASSWORD@]HOST[:PORT][/DB]";

// The value of a hex digit in either case, or -1 for another character, which Unescape relies on.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Result<std::string> Unescape(std::string_view text, const char* what) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text, so a trailing "%4" is refused. "p%40ss" becomes
        // "p@ss": 4 * 16 + 0 is 64, the @. The failure names the field but not its content, which
        // may be the password.
        const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            return Fail(std::string("the ") + what + " has a % not followed by two hex digits");
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace

Result<RedisUrl> RedisUrl::Parse(std::string_view text) {
    if (text.substr(0, kScheme.size()) != kScheme)
        return Fail(std::string("a Redis address is ") + kForm);
    std::string_view rest = text.substr(kScheme.size());
    RedisUrl url;
    // The last @ ends the password, so one that holds a bare @ still works: ":a@b@cache" gives the
    // password "a@b" and the host "cache".
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
        const std::string_view userInfo = rest.substr(0, at);
        rest = rest.substr(at + 1);
        // The first colon ends the user, so later ones belong to the password; a colon in the user
        // has to be written as %3A.
        const std::size_t colon = userInfo.find(':');
        if (colon == std::string_view::npos)
            return Fail(std::string("put a colon before the password: ") + kForm);
        Result<std::string> user = Unescape(userInfo.substr(0, colon), "user");
        if (!user) return user.failure();
        Result<std::string> password = Unescape(userInfo.substr(colon + 1), "password");
        if (!password) return password.failure();
        if (password->empty()) return Fail("the password after the colon is empty");
        url.user = std::move(*user);
        url.password = std::move(*password);
    }
    // Looked for only after the password is off, which may itself contain ? or # or a slash.
    if (rest.find_first_of("?#") != std::string_view::npos)
        return Fail(std::string("a Redis address takes no options: ") + kForm);
    if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
        Result<int> db = ParseNumber(rest.substr(slash + 1), 0, 65535);
        if (!db) return Fail("the database after the / is a number from 0 to 65535");
        url.db = *db;
        rest = rest.substr(0, slash);
    }
    std::string hostPort(rest);
    // "cache/2" arrives here as "cache" with db 2 already set, and becomes "cache:6379".
    if (hostPort.find(':') == std::string::npos) hostPort += ":6379";
    Result<ServerAddress> address = ServerAddress::Parse(hostPort);
    if (!address) return Fail("the Redis host: " + address.error());
    url.host = address->host;
    url.port = address->port;
    return url;
}

std::string RedisUrl::Redacted() const {
    std::string out(kScheme);
    if (!password.empty()) out += user + ":***@";
    out += host + ":" + std::to_string(port);
    if (db != 0) out += "/" + std::to_string(db);
    return out;
}

}  // namespace korvex::net
