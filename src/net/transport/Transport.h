#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Result.h"
#include "core/network/ServerAddress.h"
#include "net/protocol/Protocol.h"

namespace korvex::net {

// What the room protocol needs of whatever carries it (docs/protocol.md, Transport): links
// that carry packets on two channels, each reliable and ordered or not, made by a client's
// connector or taken in by a server's listeners. A transport is a folder of its own under this
// one (enet/: ENet over UDP); the protocol, the client and the server see only these types.

class Endpoint;

// One connection. It belongs to its endpoint, which reports what happens to it; once its Closed
// event has come, or it was closed at once or dropped, its user forgets it (the endpoint may
// hand the same object out again for a later connection).
class Link {
public:
    // Queues a packet; the endpoint's Flush sends it.
    virtual void Send(Channel channel, std::span<const std::uint8_t> packet, bool reliable) = 0;
    // Closes once what is queued has gone, telling the peer the code; Closed follows.
    virtual void Close(std::uint32_t code) = 0;
    // Closes at once, telling the peer the code as well as it can; no event follows.
    virtual void CloseNow(std::uint32_t code) = 0;
    // Forgets the connection without a word (the peer times out); no event follows.
    virtual void Drop() = 0;
    // The far end: its IP address as text (host) and port.
    virtual const ServerAddress& Peer() const = 0;
    // How long nothing at all has come from the peer (the transport's own keep-alives count).
    virtual std::int64_t SilentForMs() const = 0;
    virtual Endpoint& Owner() const = 0;

    // What the link's user keeps with it (the server's session).
    void* user = nullptr;

protected:
    ~Link() = default;
};

// What an endpoint reports, one at a time.
struct LinkEvent {
    enum class Kind { Connected, Received, Closed };
    Kind kind = Kind::Received;
    Link* link = nullptr;
    // Connected: the word the client connected with (on a server); Closed: the code the peer
    // gave (0 when it gave none, or the link timed out).
    std::uint32_t data = 0;
    // Received: the packet, valid until the next Poll, its channel and how it was sent.
    std::span<const std::uint8_t> packet;
    Channel channel = kControlChannel;
    bool reliable = false;
};

// Links on one transport: a server's listener or a client's connector.
class Endpoint {
public:
    virtual ~Endpoint() = default;
    // The next event, or false when none has come. Never blocks.
    virtual bool Poll(LinkEvent& event) = 0;
    // The same packet to several of this endpoint's links, made once.
    virtual void SendToEach(std::span<Link* const> links, Channel channel,
                            std::span<const std::uint8_t> packet, bool reliable) = 0;
    // Sends what the links have queued.
    virtual void Flush() = 0;
    // Waits at most this long for something to arrive.
    virtual void Wait(int timeoutMs) = 0;
    // A descriptor that polls readable when something arrives, for waiting on several
    // endpoints at once; -1 when there is none yet.
    virtual int WaitHandle() const = 0;
    // Payload bytes the transport sent and received (its own headers included), for
    // measurements; they wrap at 4 GiB.
    virtual std::uint32_t BytesSent() const = 0;
    virtual std::uint32_t BytesReceived() const = 0;
};

struct ListenerSettings {
    std::string bindAddress = "0.0.0.0";
    std::uint16_t port = kDefaultPort;  // 0: any free port
    int maxLinks = 4000;
    // Links being made or held from one IP address at once; more are not even answered.
    int maxLinksPerAddress = 4000;
    // Packets larger than this are not taken in.
    std::size_t maxPacketBytes = 16 * 1024;
    // A link that hears nothing for this long is closed by the transport itself.
    int silentLimitMs = 6000;
};

// A server's side of a transport: the links clients make to it.
class Listener : public Endpoint {
public:
    // Binds and listens; fails when the address is taken or cannot be used.
    virtual Result<void> Listen(const ListenerSettings& settings) = 0;
    // The address and port it listens on (the chosen port when asked for port 0).
    virtual ServerAddress Bound() const = 0;
};

struct ConnectorSettings {
    // Links at once (a client: the server, one being redirected to, one still closing).
    int maxLinks = 4;
    // The local address its links come from (none: any).
    std::string localAddress;
    // Packets larger than this are not taken in.
    std::size_t maxPacketBytes = 64 * 1024;
};

// A client's side of a transport: the links it makes.
class Connector : public Endpoint {
public:
    // Starts a link to the address with the connection word; Connected follows, or Closed when
    // it cannot be made within the time.
    virtual Result<Link*> Connect(const ServerAddress& address, std::uint32_t word,
                                  int timeoutMs) = 0;
};

// The transports this program is linked with: the connector its clients make links with, and
// the listeners a server serves on, one per transport, all on the server's port.
std::unique_ptr<Connector> MakeConnector(const ConnectorSettings& settings = {});
std::vector<std::unique_ptr<Listener>> MakeListeners();

}  // namespace korvex::net
