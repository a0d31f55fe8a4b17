/*
 * Chooses the server the game connects to: a command line address wins, else the configured one.
 */
#include "net/client/RoomClientSettings.h"

namespace korvex::net {

Result<RoomClientSettings> RoomClientSettings::FromConfig(
    const Settings& settings, const std::optional<ServerAddress>& commandLine) {
    RoomClientSettings out;
    if (commandLine) {
        // The setting is not even read here, so a malformed one goes unreported.
        out.server = commandLine;
        return out;
    }
    const std::string configured = settings.String("online.server");
    if (configured.empty()) return out;
    Result<ServerAddress> address = ServerAddress::Parse(configured);
    if (!address) return Fail("online.server: " + address.error());
    out.server = *address;
    return out;
}

}  // namespace korvex::net
