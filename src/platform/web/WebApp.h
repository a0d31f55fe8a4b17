#pragma once

#include <memory>
#include <optional>

#include "core/Result.h"
#include "core/services/ScreenCapture.h"
#include "platform/headless/AutomationScript.h"

namespace korvex {

class Scene;

// The browser's backend (docs/web.md): the page's canvas with WebGL 2 through the shared GL
// renderers, the page's input, sound through Web Audio, glyphs by stb_truetype, pictures read
// back, the browser's share sheet and new tabs for links, the ad panel, and the automation
// scripts the page asks for. Its frames come from the browser, one an animation frame.
class WebApp {
public:
    struct Stats {
        long frames = 0;    // drawn
        double seconds = 0;  // since the first
        int drawCalls = 0;   // of the last frame
    };

    WebApp(Scene& scene, AutomationScript::StateDescriber describe);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // The context, the fonts, the renderer and the sound, and the hooks into the scene.
    // Sound is optional: without it the game plays silent.
    Result<void> Open();
    // One browser frame: the player's input (or a script's frame), the scene, the drawing.
    // False once the game has quit.
    bool Frame(double realDt);
    std::optional<CapturedImage> Capture(int scale = 1);
    Stats GetStats() const;
    // Queues an automation script (the page's korvex.run); its id.
    int RunScript(std::string text, double fixedDt);

    // The frames at the browser's pace, for good: main() ends here.
    [[noreturn]] void Run();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace korvex
