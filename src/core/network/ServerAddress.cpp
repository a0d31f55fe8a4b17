/*
 * Splits "HOST:PORT" text into a checked host and port, returning a failure that quotes the
 * offending text.
 */
#include "core/network/ServerAddress.h"

#include <charconv>

namespace korvex {

Result<ServerAddress> ServerAddress::Parse(std::string_view text) {
    // Splitting at the last colon leaves any earlier one in the host, where the character check
    // rejects it: "a:b:80" fails on "a:b".
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return Fail("\"" + std::string(text) + "\" is not HOST:PORT");
    const std::string_view host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    if (host.empty()) return Fail("\"" + std::string(text) + "\" has no host before the port");
    for (char c : host) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!allowed) return Fail("\"" + std::string(host) + "\" is not a host name or address");
    }
    unsigned value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first non-digit, so "80x" is caught by the end check, while 70000
    // fits an unsigned and is caught by the range check.
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value < 1 ||
        value > 65535)
        return Fail("\"" + std::string(port) + "\" is not a port (1 to 65535)");
    return ServerAddress{std::string(host), static_cast<std::uint16_t>(value)};
}

}  // namespace korvex
