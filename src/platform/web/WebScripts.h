#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/headless/AutomationScript.h"
#include "platform/headless/HeadlessRunner.h"

namespace korvex {

class Scene;

// Automation scripts in the page (docs/automation.md), asked for by the page's script through
// `korvex.run(text)`: one at a time, in the order asked, each line as the desktop runs it
// against its window, with the frames a line asks for run one a browser frame. Every line a
// script prints goes to the page as it comes (the console and the caller's promise), and its
// end with the exit code.
class WebScripts {
public:
    // Runs one frame of the game for the script (events, the frame, drawing); dt is the
    // script's fixed frame time, or 0 for the real one.
    using FrameFunction = std::function<void(double dt)>;

    WebScripts(Scene& scene, AutomationScript::StateDescriber describe, FrameFunction frame);
    ~WebScripts();
    WebScripts(const WebScripts&) = delete;
    WebScripts& operator=(const WebScripts&) = delete;

    // Queues a script; `fixedDt` > 0 gives every frame that time (a repeatable run), else
    // frames take the real time. Returns the id the page's script waits on.
    int Add(std::string text, double fixedDt);
    // Whether a script is running or waiting: the player's input is then ignored.
    bool Busy() const { return current_ != nullptr || !waiting_.empty(); }
    // Runs the running script's lines until one has asked for a frame, and that frame; false
    // when no script needed one this time.
    bool Tick();

private:
    struct Pending {
        int id;
        std::string text;
        double fixedDt;
    };
    struct Running;

    void Start(Pending pending);
    void Finish(int code);
    // Hands the complete lines written so far to the page.
    void Drain(std::ostringstream& stream, bool error, bool all);

    Scene& scene_;
    AutomationScript::StateDescriber describe_;
    FrameFunction frame_;
    std::deque<Pending> waiting_;
    std::unique_ptr<Running> current_;
    int nextId_ = 0;
};

}  // namespace korvex
