#pragma once

#include <functional>
#include <string>

namespace korvex {

class Scene;

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string screenshotPath;   // capture one frame after screenshotAfter seconds, then quit
    double screenshotAfter = 3;
    std::string scriptPath;       // automation script run against the window ("-" = stdin)
    double fixedDt = 0;           // 0: real frame time
};

// Opens the window and runs the scene until the player quits. Returns the process exit code.
int RunDesktop(Scene& scene, const DesktopOptions& options, std::function<std::string()> describeState);

}  // namespace korvex
