#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/redis/RedisLink.h"
#include "net/redis/RedisUrl.h"
#include "support/ChildProcess.h"

namespace korvex::test {

// A redis-server of the test's own: a free loopback port, a scratch directory, nothing saved.
class RedisProcess {
public:
    // Whether redis-server can be started here (./test installs it).
    static bool Installed();

    // `extra` are more redis-server options (e.g. a password). Start starts it.
    explicit RedisProcess(std::vector<std::string> extra = {});
    ~RedisProcess();

    // Starts it (again, on the same port, empty); false when it did not answer in time.
    bool Start();
    // Stops it with SIGTERM and waits.
    void Stop();
    bool Running() const { return process_ != nullptr; }

    std::uint16_t Port() const { return port_; }
    net::RedisUrl Url() const { return net::RedisUrl{"127.0.0.1", port_, {}, password_, 0}; }
    void SetClientPassword(std::string password) { password_ = std::move(password); }

    // A command, on a connection of the test's own (a Nil reply when it cannot be made).
    net::RedisReply Call(const std::vector<std::string>& command);
    // The members of a set, the fields of a hash (as name, value, ...).
    std::vector<std::string> Strings(const std::vector<std::string>& command);

private:
    std::vector<std::string> extra_;
    std::string directory_;
    std::uint16_t port_ = 0;
    std::string password_;
    std::unique_ptr<ChildProcess> process_;
    net::RedisLink link_;
};

}  // namespace korvex::test
