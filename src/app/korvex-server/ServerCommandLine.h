#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "app/korvex-server/ServerOptions.h"
#include "core/Result.h"

namespace korvex::serverapp {

enum class ServerAction { Run, Help, Version, CheckConfig, PrintConfig };

// korvex-server's arguments, taken apart but not yet applied: the config file comes first and
// the command line wins over it.
struct ServerCommandLine {
    struct Given {
        const ServerOption* option = nullptr;
        std::string value;
        std::size_t valueIndex = 0;  // in the arguments, to hide a password there
    };
    ServerAction action = ServerAction::Run;
    // --config FILE, or the FILE of --check-config.
    std::string configFile;
    std::vector<Given> options;
};

// "--name value" and "--name=value". Fails on an unknown option or a missing value, with the
// reason.
Result<ServerCommandLine> ParseServerCommandLine(std::span<const std::string> args);

// The usage text of --help.
std::string ServerUsage();

}  // namespace korvex::serverapp
