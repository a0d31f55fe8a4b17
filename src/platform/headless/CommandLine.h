#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "core/network/ServerAddress.h"

namespace korvex {

// What `korvex` was asked to do.
struct CommandLine {
    enum class Mode { Window, Headless, ProfileShow, Help, Version };
    Mode mode = Mode::Window;
    std::string dataDir;  // empty: the platform default
    std::optional<std::uint64_t> seed;
    std::optional<double> dt;  // fixed frame time
    std::string script;        // file, or "-" for standard input
    std::string screenshot;    // window: capture one frame into this PNG and quit
    double screenshotAfter = 3;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::optional<ServerAddress> server;  // the room server; none: one on this machine
    bool realtime = false;                // headless frames paced to the wall clock

    // Fails with what is wrong with the arguments.
    static Result<CommandLine> Parse(const std::vector<std::string>& args);
    static std::string Usage();
};

}  // namespace korvex
