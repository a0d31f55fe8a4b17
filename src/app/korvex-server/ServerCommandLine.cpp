#include "app/korvex-server/ServerCommandLine.h"

namespace korvex::serverapp {

namespace {

constexpr std::string_view kDash = "--";

}  // namespace

Result<ServerCommandLine> ParseServerCommandLine(std::span<const std::string> args) {
    ServerCommandLine line;
    bool configNamed = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            line.action = ServerAction::Help;
            return line;
        }
        if (a == "--version") {
            line.action = ServerAction::Version;
            return line;
        }
        if (a == "--print-config") {
            line.action = ServerAction::PrintConfig;
            continue;
        }
        if (a.rfind(kDash, 0) != 0) return Fail("\"" + a + "\" is not an option");
        std::string name = a.substr(kDash.size());
        std::string value;
        std::size_t valueIndex = i + 1;
        bool hasValue = false;
        if (const std::size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            valueIndex = i;
            hasValue = true;
        } else if (i + 1 < args.size()) {
            value = args[i + 1];
            hasValue = true;
            ++i;
        }
        if (name == "config" || name == "check-config") {
            if (!hasValue || value.empty()) return Fail("--" + name + " needs a file");
            if (configNamed) return Fail("one config file only (--config or --check-config)");
            configNamed = true;
            line.configFile = value;
            if (name == "check-config") line.action = ServerAction::CheckConfig;
            continue;
        }
        const ServerOption* option = FindServerOption(name);
        if (option == nullptr) return Fail("unknown option \"" + a + "\"");
        if (!hasValue)
            return Fail("--" + name + " needs a value (" + std::string(option->argument) + ")");
        line.options.push_back({option, std::move(value), valueIndex});
    }
    return line;
}

std::string ServerUsage() {
    std::string synopsis = "  korvex-server [--config FILE]";
    std::size_t width = synopsis.size();
    for (const ServerOption& option : ServerOptions()) {
        const std::string item =
            " [--" + std::string(option.name) + " " + std::string(option.argument) + "]";
        if (width + item.size() > 80) {
            synopsis += "\n               ";
            width = 15;
        }
        synopsis += item;
        width += item.size();
    }
    return "korvex-server, the Korvex room server.\n"
           "\n"
           "usage:\n" +
           synopsis +
           "\n"
           "  korvex-server --check-config FILE [OPTION...]\n"
           "  korvex-server --print-config [OPTION...]\n"
           "  korvex-server --help | --version\n"
           "\n" +
           HelpEntry("--config FILE",
                     "take options from FILE (TOML, name = value); the\n"
                     "command line wins over it\n") +
           HelpEntry("--check-config FILE",
                     "check FILE with the other options given, and exit:\n"
                     "0 when the server would start with them, 2 with\n"
                     "the reasons\n") +
           HelpEntry("--print-config",
                     "print a config file with every option commented out\n"
                     "at its default, or set to the value given\n") +
           OptionHelp() +
           "\n"
           "Several servers that name the same Redis act as one service: see docs/deploy.md.\n"
           "It prints \"listening on ADDR:PORT\" once it is ready and stops on SIGINT or "
           "SIGTERM.\n";
}

}  // namespace korvex::serverapp
