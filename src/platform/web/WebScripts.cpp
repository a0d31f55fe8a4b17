/*
 * Runs the page's automation scripts one after another from the frame loop. Add queues them; Tick
 * starts the next, steps it line by line and returns as soon as a requested frame has run. What a
 * script prints collects in two string streams, which Drain passes on to the page line by line.
 * current_ is null between scripts, and Finish makes it so.
 */
#include "platform/web/WebScripts.h"

#include <emscripten/emscripten.h>

#include "core/scene/Scene.h"

namespace korvex {

namespace {

// Lines a tick runs at most before it gives the browser control back, so a script of a
// million lines that ask for no frame cannot freeze the page.
constexpr int kLinesPerTick = 10000;

// The text is copied into a JavaScript string during the call, so the caller may pass a
// temporary's c_str().
EM_JS(void, ScriptLine, (int id, const char* line, int error), {
    if (Module['korvexScriptLine']) Module['korvexScriptLine'](id, UTF8ToString(line), !!error);
});

EM_JS(void, ScriptEnded, (int id, int code), {
    if (Module['korvexScriptEnded']) Module['korvexScriptEnded'](id, code);
});

}  // namespace

// The order of the members matters: script is built from runner, out and err, so they come before
// it and are destroyed after it.
struct WebScripts::Running {
    int id;
    double fixedDt;
    std::ostringstream out;
    std::ostringstream err;
    HeadlessRunner runner;
    AutomationScript script;

    Running(Scene& scene, const Pending& p, const AutomationScript::StateDescriber& describe)
        : id(p.id),
          fixedDt(p.fixedDt),
          runner(scene, p.fixedDt > 0 ? p.fixedDt : 1.0 / 60.0),
          script(runner, out, err, describe) {}
};

WebScripts::WebScripts(Scene& scene, AutomationScript::StateDescriber describe,
                       FrameFunction frame)
    : scene_(scene), describe_(std::move(describe)), frame_(std::move(frame)) {}

WebScripts::~WebScripts() = default;

int WebScripts::Add(std::string text, double fixedDt) {
    const int id = ++nextId_;
    waiting_.push_back(Pending{id, std::move(text), fixedDt});
    return id;
}

void WebScripts::Start(Pending pending) {
    current_ = std::make_unique<Running>(scene_, pending, describe_);
    Running& r = *current_;
    r.runner.SetQueued(true);
    // The script's `dt` applies only when a fixed frame time was asked for.
    const bool fixed = pending.fixedDt > 0;
    r.runner.SetFrameFunction([this, fixed](Scene&, double dt) { frame_(fixed ? dt : 0); });
    r.script.Begin(pending.text, "script-" + std::to_string(pending.id));
}

// With "a\nbc" in the stream, "a" is sent and "bc" stays for later; `all` sends "bc" too, for a
// script that ended without a newline.
void WebScripts::Drain(std::ostringstream& stream, bool error, bool all) {
    std::string text = stream.str();
    std::size_t from = 0;
    for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        ScriptLine(current_->id, text.substr(from, nl - from).c_str(), error);
    if (all && from < text.size()) {
        ScriptLine(current_->id, text.substr(from).c_str(), error);
        from = text.size();
    }
    stream.str(text.substr(from));
    // str() puts the write position at the start, where the next output would overwrite the kept
    // "bc".
    stream.seekp(0, std::ios::end);
}

void WebScripts::Finish(int code) {
    Drain(current_->out, false, true);
    Drain(current_->err, true, true);
    // The id is saved and the script destroyed before the page is told, so a hook that calls back
    // finds no script running.
    const int id = current_->id;
    current_.reset();
    ScriptEnded(id, code);
}

bool WebScripts::Tick() {
    for (int lines = 0; lines < kLinesPerTick; ++lines) {
        if (current_ == nullptr) {
            if (waiting_.empty() || scene_.App().QuitRequested()) return false;
            Pending next = std::move(waiting_.front());
            waiting_.pop_front();
            Start(std::move(next));
        }
        Running& r = *current_;
        // Queued frames go before the next line: a line that asks for three holds the script for
        // three Ticks.
        if (r.runner.HasQueuedFrames() && r.runner.RunQueuedFrame()) {
            Drain(r.out, false, false);
            return true;
        }
        const int code = r.script.Step();
        Drain(r.out, false, false);
        Drain(r.err, true, false);
        // A negative code means the script has more lines; zero and above is its exit code.
        if (code >= 0) Finish(code);
    }
    return false;
}

}  // namespace korvex
