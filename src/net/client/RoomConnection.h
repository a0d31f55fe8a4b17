#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "core/Result.h"
#include "core/network/ServerAddress.h"
#include "net/client/ClockSync.h"
#include "net/protocol/ClientMessages.h"
#include "net/protocol/Protocol.h"
#include "net/protocol/ServerMessages.h"
#include "net/transport/Transport.h"

namespace korvex::net {

struct ConnectionSettings {
    // A server that does not answer (or stops answering) for this long is given up.
    int timeoutMs = 5000;
    // The local address its links come from (none: any).
    std::string localAddress;
};

// What a connection reports while it is serviced.
class ConnectionHandler {
public:
    virtual ~ConnectionHandler() = default;
    // Every server message but the clock replies; the bytes behind item blocks live until the
    // call returns.
    virtual void OnServerMessage(const ServerMessage& message) = 0;
    // The connection ended; `greeted` says whether the server had welcomed it.
    virtual void OnConnectionClosed(const std::string& reason, bool greeted) = 0;
};

// One client's connection to a room server on the transport's links (MakeConnector): the
// greeting, the two channels, the batching of reliable messages into packets and the clock
// sync. It knows nothing of scenes; the room client and the load generator build on it.
//
// It follows redirects: when the server answers a join or create with a Redirect, it connects
// to the server named, greets it, redeems the ticket and, once that server has answered, goes
// on there (the last server is left) or, when the place could not be had, stays where it was.
// The handler sees only the answer (Joined, JoinFailed or an Error), as if the first server had
// given it, and every later answer in the order of the requests: what it sent meanwhile, and
// the room requests the first server had not answered yet, go to the server it goes on with.
class RoomConnection {
public:
    explicit RoomConnection(ConnectionSettings settings = {});
    ~RoomConnection();
    RoomConnection(const RoomConnection&) = delete;
    RoomConnection& operator=(const RoomConnection&) = delete;

    // Starts connecting; the greeting (Hello) goes as soon as the link is up. A connection
    // still closing from Disconnect finishes beside the new one, unreported.
    Result<void> Connect(const ServerAddress& address, std::string gameVersion,
                         std::string playerName);
    // Closes after what is queued has gone out; OnConnectionClosed follows.
    void Disconnect();
    // Drops the connection without a word to the server, which times it out (tests: a client
    // that vanishes).
    void Abandon();

    bool IsActive() const { return link_ != nullptr; }
    // The transport is up (the greeting may still be on its way).
    bool IsLinked() const { return linked_; }
    bool IsGreeted() const { return greeted_; }
    const Welcome& Greeting() const { return welcome_; }

    // Queues a message: the state stream goes unreliable, everything else reliable and ordered.
    void Send(const ClientMessage& message);
    // Queues bytes as they are (tests of the server's checks).
    void SendRaw(std::span<const std::uint8_t> packet, Channel channel, bool reliable);
    // Receives what has arrived and reports it, then sends pings that are due.
    void Service(ConnectionHandler& handler);
    // Sends everything queued now.
    void Flush();

    // The server it talks to now (the one it was redirected to, after a redirect).
    const ServerAddress& Address() const { return address_; }

    std::int64_t LocalNowUs() const;
    // The server's clock as estimated here, 0 before the first greeting.
    std::int64_t ServerNowUs() const;
    // The 32-bit millisecond stamp of a message sent now.
    std::uint32_t SendTimeMs() const;
    // Full milliseconds of a 32-bit stamp from the server's clock.
    std::int64_t UnwrapServerMs(std::uint32_t stampMs) const;
    const ClockSync& Clock() const { return clock_; }
    // For a server in this process: its clock is this clock plus `offsetUs`.
    void SetExactClockOffset(std::int64_t offsetUs) { clock_.SetExact(offsetUs); }

    // What to wait on for several connections at once (-1 before the first Connect).
    int SocketFd() const;
    // Bytes sent and received since the first Connect (the transport's headers and
    // acknowledgements included), for measurements; they wrap at 4 GiB.
    std::uint32_t BytesSent() const;
    std::uint32_t BytesReceived() const;

private:
    using Bytes = std::vector<std::uint8_t>;
    // The server a redirect leads to, while the connection there is made.
    struct Redirection {
        Link* link = nullptr;
        ServerAddress address;
        std::string ticket;
        bool newRoom = false;
        Welcome welcome;
        ClockSync clock;
        std::int64_t deadlineUs = 0;
        std::vector<Bytes> later;  // room requests sent after the one redirected
    };
    // A message sent while a redirect is followed, and whether it is a room request.
    struct Held {
        Bytes bytes;
        bool request = false;
    };

    void HandlePacket(std::span<const std::uint8_t> bytes, const Link* from,
                      ConnectionHandler& handler);
    void HandleEvent(const LinkEvent& event, ConnectionHandler& handler);
    // A message from the server being redirected to; true when the connection has moved there
    // and the message is to be handled as any other.
    bool HandleRedirectMessage(const ServerMessage& m, ConnectionHandler& handler);
    void StartRedirect(const Redirect& m, ConnectionHandler& handler);
    // The redirect could not be followed: the answer the handler gets instead.
    void FailRedirect(ConnectionHandler& handler, const std::string& reason);
    void MoveToRedirect();
    // Drops the connection being made; what was held back goes to the current server.
    void EndRedirect();
    // Drops it with what was held back (the connection itself ends).
    void DropRedirect();
    // The current server's messages that came while a redirect was followed, handled now.
    void ReplayHeldBack(ConnectionHandler& handler);
    void Resend(const Held& message);
    // The answer to a join (or create) whose server could not be reached.
    static void ReportUnreachable(ConnectionHandler& handler, bool newRoom,
                                  const std::string& reason);
    void QueueReliable(std::span<const std::uint8_t> message);
    void HandleClosed(ConnectionHandler& handler, const std::string& fallback);
    void SendPingIfDue();
    void FlushReliable();
    void Reset();

    ConnectionSettings settings_;
    std::unique_ptr<Connector> connector_;
    Link* link_ = nullptr;  // to the server it talks to
    ServerAddress address_;
    std::string gameVersion_;
    std::string playerName_;
    bool linked_ = false;   // the transport is up
    bool greeted_ = false;  // Welcome received
    bool closing_ = false;
    std::string closeReason_;  // from a fatal Error before the link went down
    Welcome welcome_;
    ClockSync clock_;
    std::vector<std::uint8_t> reliable_;  // the packet being filled
    Redirection redirect_;
    std::deque<Bytes> inFlight_;   // room requests the server has not answered yet
    std::vector<Held> held_;       // sent while a redirect is followed
    std::vector<Bytes> heldBack_;  // from the current server meanwhile, one message a packet
    std::vector<std::uint8_t> scratch_;
    std::int64_t nextPingUs_ = 0;
    int pongs_ = 0;
};

}  // namespace korvex::net
