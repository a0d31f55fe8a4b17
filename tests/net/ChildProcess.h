#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace korvex::test {

// A program this test starts, with its standard output and error read through pipes. It is
// stopped by its PID when the object goes (SIGKILL if it has not ended by then).
class ChildProcess {
public:
    ChildProcess(const std::string& program, std::vector<std::string> args);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // Standard output until it has a full line, or what came within the time.
    std::string ReadLine(double seconds);
    // What it has written to standard error so far.
    std::string ErrorOutput();
    // Exit code after SIGTERM, -1 if it does not end in time.
    int Stop(double seconds);
    // SIGKILL, and the wait for it.
    void Kill();
    // Waits for an exit without a signal (for options that make it stop at once).
    int Wait();

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    std::string errors_;
};

}  // namespace korvex::test
