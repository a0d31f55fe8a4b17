#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvex {

// Informational log lines. Every line is kept (tests read them) and passed to the sink.
class Log {
public:
    using Sink = std::function<void(const std::string&)>;

    void Info(const std::string& line);
    void SetSink(Sink sink) { sink_ = std::move(sink); }
    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(const std::string& line) const;

private:
    Sink sink_;
    std::vector<std::string> lines_;
};

}  // namespace korvex
