#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Result.h"
#include "core/services/ScreenCapture.h"

namespace korvex {

class Scene;

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string screenshotPath;  // capture one frame after screenshotAfter seconds, then quit
    double screenshotAfter = 3;
    std::string scriptPath;  // automation script run against the window ("-" = stdin)
    double fixedDt = 0;      // 0: real frame time
    bool openGlEs = false;   // render through OpenGL ES 3.0, as a phone would
};

// The desktop backend: an SDL window with an OpenGL renderer, real input, audio, screen capture
// and the URL opener, running the scene's frames.
class DesktopApp {
public:
    struct Stats {
        long frames = 0;
        double seconds = 0;
        int drawCalls = 0;  // of the last frame
        int instances = 0;
        int glErrors = 0;  // frames that ended with an OpenGL error
    };

    DesktopApp(Scene& scene, DesktopOptions options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Opens the window and hooks the services into the scene. Audio is optional: without a
    // device the game runs silent.
    Result<void> Open();
    // One frame: window events (and, with `takeInput`, the player's input), the scene's frame
    // with rendering, the picture if one is due, the swap and the pacing. `dt` > 0 is used as
    // the frame time, else the real time since the last frame.
    void Frame(bool takeInput, double dt = 0);
    bool QuitRequested() const;
    // The last rendered frame (call before the next one starts).
    std::optional<CapturedImage> Capture(int scale = 1);
    Stats GetStats() const;
    // The whole program: the player's loop, or the script against the window. Returns the exit
    // code.
    int Run(const std::function<std::string()>& describeState);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Fails (pointing to --headless) when there is no display to open a window on: to be asked
// before the game is built, so a run that cannot show anything writes nothing.
Result<void> FindDesktopDisplay();

// Opens the window and runs the scene until the player quits. Returns the process exit code.
int RunDesktop(Scene& scene, const DesktopOptions& options,
               std::function<std::string()> describeState);

}  // namespace korvex
