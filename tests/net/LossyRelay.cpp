/*
 * Forwards datagrams between clients and one loopback server from a single background thread,
 * dropping some and delaying the rest. Clients send to the listening socket; each new client
 * address gets a socket of its own, so a reply arriving there shows which client it is for.
 * Datagrams that survive the draw wait in a queue ordered by due time and are sent once that time
 * has passed. The sockets, maps and queue are touched by the thread alone while it runs; other
 * threads share only the atomic stop flag and counters.
 */
#include "LossyRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <queue>
#include <random>
#include <stdexcept>
#include <vector>

namespace korvex::test {

namespace {

// Port and address are stored in network byte order, as the socket calls expect.
sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Port 0 lets the system pick a free port. The caller owns the returned descriptor and must close
// it.
int BoundSocket(std::uint16_t port) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = Loopback(port);
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error("relay: cannot bind");
    return s;
}

struct Held {
    std::chrono::steady_clock::time_point due;
    int from;
    sockaddr_in to;
    std::vector<std::uint8_t> bytes;
    // Together with std::greater this turns the priority queue into a min-heap, so top() is the
    // datagram due first.
    bool operator>(const Held& o) const { return due > o.due; }
};

}  // namespace

LossyRelay::LossyRelay(std::uint16_t serverPort, double loss, int delayMs, int jitterMs,
                       unsigned seed) {
    // The order matters: the port is known only after binding, and it must be read before the
    // constructor returns so that Port() is valid at once.
    listen_ = BoundSocket(0);
    sockaddr_in a{};
    socklen_t length = sizeof a;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([=, this] { Run(serverPort, loss, delayMs, jitterMs, seed); });
}

LossyRelay::~LossyRelay() {
    // The thread must be told to stop and be joined before listen_ is closed, since Run polls that
    // descriptor until it returns.
    stop_ = true;
    thread_.join();
    close(listen_);
}

void LossyRelay::Run(std::uint16_t serverPort, double loss, int delayMs, int jitterMs,
                     unsigned seed) {
    using Clock = std::chrono::steady_clock;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0, 1);
    // With 50 and 20 the delay is 30 to 70 ms. A negative jitter would break the distribution's
    // rule that the lower bound not exceed the upper.
    std::uniform_int_distribution<int> delay(delayMs - jitterMs, delayMs + jitterMs);
    const sockaddr_in server = Loopback(serverPort);
    std::map<std::uint64_t, int> upstream;  // client address -> its socket to the server
    std::map<int, sockaddr_in> clientOf;    // that socket -> the client
    std::priority_queue<Held, std::vector<Held>, std::greater<>> held;
    std::vector<std::uint8_t> buffer(65536);

    // `from` is the socket to send from and `to` the destination. The bytes are copied because the
    // next receive overwrites the shared buffer.
    auto hold = [&](int from, const sockaddr_in& to, std::size_t size) {
        if (chance(random) < loss) {
            ++dropped_;
            return;
        }
        held.push(Held{Clock::now() + std::chrono::milliseconds(delay(random)), from, to,
                       std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + size)});
    };
    while (!stop_) {
        std::vector<pollfd> fds{{listen_, POLLIN, 0}};
        for (const auto& [fd, client] : clientOf)
            fds.push_back({fd, POLLIN, 0});
        // The 1 ms timeout limits how late a due datagram leaves on a quiet link, and lets the
        // loop notice stop_ soon.
        poll(fds.data(), fds.size(), 1);
        for (const pollfd& p : fds) {
            if ((p.revents & POLLIN) == 0) continue;
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n = recvfrom(p.fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr*>(&from), &length);
            // Only errors are skipped: an empty datagram gives n == 0 and is passed on like the
            // others.
            if (n < 0) continue;
            if (p.fd == listen_) {
                // The 32 address bits sit above the 16 port bits, so two clients never share a
                // key. Byte order is irrelevant as the key is only compared.
                const std::uint64_t key =
                    (std::uint64_t{from.sin_addr.s_addr} << 16) | from.sin_port;
                auto it = upstream.find(key);
                if (it == upstream.end()) {
                    // The new socket is missing from this round's fds and is polled from the next
                    // round on.
                    const int s = BoundSocket(0);
                    it = upstream.emplace(key, s).first;
                    clientOf[s] = from;
                }
                hold(it->second, server, static_cast<std::size_t>(n));
            } else {
                // Replies leave through the listening socket, so the client sees them come from
                // the address it sent to.
                hold(listen_, clientOf[p.fd], static_cast<std::size_t>(n));
            }
        }
        const auto now = Clock::now();
        while (!held.empty() && held.top().due <= now) {
            // `h` refers into the queue, so pop() must come after its last use.
            const Held& h = held.top();
            sendto(h.from, h.bytes.data(), h.bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&h.to), sizeof h.to);
            ++forwarded_;
            held.pop();
        }
    }
    // Datagrams still held at this point are discarded, not sent.
    for (const auto& [fd, client] : clientOf)
        close(fd);
}

}  // namespace korvex::test
