#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <sstream>
#include <string>

#include "platform/headless/HeadlessRunner.h"

namespace korvex {

// Runs an automation script (docs/automation.md) against a headless runner.
// Exit codes: 0 all passed, 1 an expectation failed, 2 the script is wrong (unknown command or
// object, bad argument).
class AutomationScript {
public:
    // Extra members of the `state` object, written without the surrounding braces
    // (for example "\"screens\":{...},\"player\":null").
    using StateDescriber = std::function<std::string()>;

    AutomationScript(HeadlessRunner& runner, std::ostream& out, std::ostream& err,
                     StateDescriber describe = {});

    int Run(std::istream& script, const std::string& sourceName);
    // Runs the script file at `path`, or standard input for "-"; a file that cannot be opened
    // is reported and gives exit code 2.
    int RunFile(const std::string& path);
    // Runs one line; returns the exit code it stops with, or -1 to go on.
    int RunLine(const std::string& line, int lineNumber);

    // The script a line at a time, for a host that gives control back between frames (a page,
    // its runner queued): Begin, then Step until it returns the exit code (-1: go on). Each Step
    // runs one line; the host runs the frames it queued before the next Step.
    void Begin(const std::string& scriptText, const std::string& sourceName);
    int Step();

private:
    int Fail(int code, int lineNumber, const std::string& message);
    SceneObject* FindObject(const std::string& name) const;
    std::string Describe(const SceneObject& obj) const;
    // The text of a text, input field or 3D label.
    std::optional<std::string> TextOf(const SceneObject& obj) const;

    HeadlessRunner& runner_;
    std::ostream& out_;
    std::ostream& err_;
    StateDescriber describe_;
    std::string source_;
    std::istringstream stepped_;  // the script of Begin
    int steppedLine_ = 0;
};

}  // namespace korvex
