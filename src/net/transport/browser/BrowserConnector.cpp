/*
 * Queues browser WebSocket events as link events that Poll hands out one at a time. Connect takes
 * a free slot, opens the socket and registers handlers that carry the link as their user pointer;
 * the handlers change the link's state and add events through Report. Release frees a slot from
 * any state, yet Connect passes it over while events of its old connection are unpolled, so a
 * queued event never points at a newer connection. Timeouts are checked only from Poll, so Poll
 * must be called regularly for a dead server to be noticed.
 */
#include "net/transport/browser/BrowserConnector.h"

#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include <string>

namespace korvex::net {

namespace {

// The close codes of the contract: 4000 + the server's disconnection code; 1000 from a client.
constexpr unsigned short kServerCodeBase = 4000;
constexpr unsigned short kNormalClose = 1000;
constexpr unsigned short kProtocolError = 1002;

double NowMs() {
    return emscripten_get_now();
}

}  // namespace

// A slot for one connection at a time. links_ holds each slot by unique_ptr, so its address stays
// the same when the vector grows; the socket's handlers and the caller's Link pointer rely on
// that.
class BrowserConnector::SocketLink final : public Link {
public:
    // Connect moves Free to Connecting, the open event to Open, and Close to Closing. Release goes
    // back to Free from any of them.
    enum class State { Free, Connecting, Open, Closing };

    explicit SocketLink(BrowserConnector& owner) : owner_(owner) {}

    void Send(Channel channel, std::span<const std::uint8_t> packet, bool reliable) override;
    void Close(std::uint32_t code) override;
    // The code is not sent: Release closes with 1000 whatever the caller gave.
    void CloseNow(std::uint32_t) override { owner_.Release(*this, true); }
    // A browser cannot leave a socket without a word: the server hears it close.
    void Drop() override { owner_.Release(*this, true); }
    const ServerAddress& Peer() const override { return peer; }
    // Counts from the last message, or from the opening or Connect when none has come since.
    std::int64_t SilentForMs() const override {
        return static_cast<std::int64_t>(NowMs() - lastHeardMs);
    }
    Endpoint& Owner() const override { return owner_; }

    void SendNow(const std::vector<std::uint8_t>& message);

    BrowserConnector& owner_;
    State state = State::Free;
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    ServerAddress peer;
    std::uint32_t word = 0;
    double deadlineMs = 0;  // connecting: the time it is given up
    double lastHeardMs = 0;
    // Used twice: as the time allowed for connecting, then as the longest silence on an open or
    // closing link.
    int timeoutMs = 0;
    int queuedEvents = 0;  // events of this connection not polled yet: not reused before
    std::vector<std::vector<std::uint8_t>> early;  // sent before the socket opened
};

struct BrowserConnector::Callbacks {
    static EM_BOOL Open(int, const EmscriptenWebSocketOpenEvent*, void* user) {
        auto& link = *static_cast<SocketLink*>(user);
        BrowserConnector& c = link.owner_;
        link.state = SocketLink::State::Open;
        link.lastHeardMs = NowMs();
        // The connection word first, nothing before it.
        const std::uint32_t w = link.word;
        // Lowest byte first: the word 0x01020304 goes out as 04 03 02 01. SendNow is used because
        // Send would put a channel byte in front.
        link.SendNow({static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                      static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 24)});
        // These already have their channel byte, and they go out in the order they were sent,
        // before the user learns of the connection.
        for (const auto& message : link.early)
            link.SendNow(message);
        link.early.clear();
        c.Report(link, LinkEvent::Kind::Connected);
        return EM_TRUE;
    }

    // Messages are still taken while Closing, since the server may have sent them before it saw
    // the close. The size check leaves out the channel byte: with a limit of 65536, a message of
    // 65537 bytes passes. A lone channel byte is refused, so a received packet is never empty.
    static EM_BOOL Message(int, const EmscriptenWebSocketMessageEvent* e, void* user) {
        auto& link = *static_cast<SocketLink*>(user);
        BrowserConnector& c = link.owner_;
        if (link.state != SocketLink::State::Open && link.state != SocketLink::State::Closing)
            return EM_TRUE;
        c.bytesReceived_ += e->numBytes;
        link.lastHeardMs = NowMs();
        // One binary message a packet, its channel in front; a server that says anything else
        // is not spoken to further.
        if (e->isText || e->numBytes < 2 || e->data[0] >= kChannelCount ||
            e->numBytes - 1 > c.settings_.maxPacketBytes) {
            // Closed here with its own code, so Release is told not to close again with 1000.
            if (link.socket > 0) emscripten_websocket_close(link.socket, kProtocolError, "");
            c.Release(link, false);
            c.Report(link, LinkEvent::Kind::Closed, 0);
            return EM_TRUE;
        }
        // The bytes are copied because the browser's buffer need not outlive the handler. A
        // message 00 07 08 becomes the packet 07 08 on channel 0.
        c.Report(link, LinkEvent::Kind::Received, 0,
                 std::vector<std::uint8_t>(e->data + 1, e->data + e->numBytes),
                 static_cast<Channel>(e->data[0]));
        return EM_TRUE;
    }

    static EM_BOOL Close(int, const EmscriptenWebSocketCloseEvent* e, void* user) {
        auto& link = *static_cast<SocketLink*>(user);
        BrowserConnector& c = link.owner_;
        if (link.state == SocketLink::State::Free) return EM_TRUE;
        // 4007 gives 7 and 4999 gives 999; 4000 itself and codes outside the range, such as 1006
        // for a broken connection, give 0.
        const std::uint32_t code =
            e->code > kServerCodeBase && e->code < kServerCodeBase + 1000
                ? static_cast<std::uint32_t>(e->code - kServerCodeBase)
                : 0;
        c.Release(link, false);
        c.Report(link, LinkEvent::Kind::Closed, code);
        return EM_TRUE;
    }

    // A close event follows every error.
    static EM_BOOL Error(int, const EmscriptenWebSocketErrorEvent*, void*) { return EM_TRUE; }
};

// Takes a finished message, either the bare word or a packet behind its channel byte, and counts
// all of it as sent.
void BrowserConnector::SocketLink::SendNow(const std::vector<std::uint8_t>& message) {
    if (socket <= 0) return;
    emscripten_websocket_send_binary(socket, const_cast<std::uint8_t*>(message.data()),
                                     static_cast<std::uint32_t>(message.size()));
    owner_.bytesSent_ += static_cast<std::uint32_t>(message.size());
}

void BrowserConnector::SocketLink::Send(Channel channel, std::span<const std::uint8_t> packet,
                                        bool reliable) {
    // Once the link is Closing or Free, packets are dropped silently.
    if (state != State::Open && state != State::Connecting) return;
    // Only unreliable packets on an open socket can be left out; while connecting, they are kept
    // like the others. Exactly 65536 bytes waiting still lets one through.
    if (!reliable && state == State::Open) {
        unsigned long long waiting = 0;
        emscripten_websocket_get_buffered_amount(socket, &waiting);
        if (waiting > kStateBacklogBytes) return;  // a state that would come late anyway
    }
    std::vector<std::uint8_t> message;
    message.reserve(packet.size() + 1);
    message.push_back(static_cast<std::uint8_t>(channel));
    message.insert(message.end(), packet.begin(), packet.end());
    // Held back because the connection word must be the first message on the socket.
    if (state == State::Connecting) {
        early.push_back(std::move(message));
    } else {
        SendNow(message);
    }
}

void BrowserConnector::SocketLink::Close(std::uint32_t) {
    if (state != State::Open && state != State::Connecting) return;
    // Stops further sends while Message goes on delivering. If the close event never comes,
    // CheckTimeouts ends the link after timeoutMs of silence.
    state = State::Closing;
    // The browser sends what it holds first; the close event then reports the end.
    emscripten_websocket_close(socket, kNormalClose, "");
}

BrowserConnector::BrowserConnector(const ConnectorSettings& settings) : settings_(settings) {}

// The sockets must go before the links do, as their handlers hold plain pointers to them. For a
// free slot Release does nothing harmful: its socket is already 0.
BrowserConnector::~BrowserConnector() {
    for (auto& link : links_)
        Release(*link, true);
}

std::string BrowserConnector::RoomUrl(const ServerAddress& address, bool secure) {
    const bool v6 = address.host.find(':') != std::string::npos;
    return std::string(secure ? "wss://" : "ws://") + (v6 ? "[" + address.host + "]" : address.host) +
           ":" + std::to_string(address.port) + "/room";
}

Result<Link*> BrowserConnector::Connect(const ServerAddress& address, std::uint32_t word,
                                        int timeoutMs) {
    SocketLink* link = nullptr;
    for (auto& l : links_) {
        if (l->state == SocketLink::State::Free && l->queuedEvents == 0) {
            link = l.get();
            break;
        }
    }
    // Slots whose last events are unpolled count towards maxLinks too, so Poll may have to run
    // before a new link can be made.
    if (link == nullptr) {
        if (static_cast<int>(links_.size()) >= settings_.maxLinks)
            return Fail("no connection slot free");
        links_.push_back(std::make_unique<SocketLink>(*this));
        link = links_.back().get();
    }
    const bool secure = EM_ASM_INT({ return location.protocol === 'https:' ? 1 : 0; }) != 0;
    const std::string url = RoomUrl(address, secure);
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.protocols = "korvex";
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    // The slot has not been touched yet, so it stays Free for the next attempt.
    if (socket <= 0) return Fail("cannot open a WebSocket to " + url);
    link->socket = socket;
    link->state = SocketLink::State::Connecting;
    link->peer = address;
    link->word = word;
    link->timeoutMs = timeoutMs;
    link->deadlineMs = NowMs() + timeoutMs;
    link->lastHeardMs = NowMs();
    link->early.clear();
    // A reused slot must not carry over what the former connection's user kept with it.
    link->user = nullptr;
    emscripten_websocket_set_onopen_callback(socket, link, &Callbacks::Open);
    emscripten_websocket_set_onmessage_callback(socket, link, &Callbacks::Message);
    emscripten_websocket_set_onclose_callback(socket, link, &Callbacks::Close);
    emscripten_websocket_set_onerror_callback(socket, link, &Callbacks::Error);
    return static_cast<Link*>(link);
}

// Leaves event.packet empty, since the bytes still move with the queue; Poll points it at them.
// The count raised here is lowered by Poll, and the two must stay paired or the slot is never
// reused.
void BrowserConnector::Report(SocketLink& link, LinkEvent::Kind kind, std::uint32_t data,
                              std::vector<std::uint8_t> bytes, Channel channel) {
    Pending p;
    p.event.kind = kind;
    p.event.link = &link;
    p.event.data = data;
    p.event.channel = channel;
    p.event.reliable = true;
    p.bytes = std::move(bytes);
    ++link.queuedEvents;
    events_.push_back(std::move(p));
}

// Adds no event itself: callers whose user must hear of the end call Report afterwards. Events
// already queued stay, and so does their count.
void BrowserConnector::Release(SocketLink& link, bool tellServer) {
    if (link.socket > 0) {
        if (tellServer && link.state != SocketLink::State::Free)
            emscripten_websocket_close(link.socket, kNormalClose, "");
        emscripten_websocket_delete(link.socket);
    }
    // Makes a second Release harmless, as there is no handle left to close or delete.
    link.socket = 0;
    link.state = SocketLink::State::Free;
    link.early.clear();
}

void BrowserConnector::CheckTimeouts() {
    const double now = NowMs();
    for (auto& l : links_) {
        SocketLink& link = *l;
        // With timeoutMs 5000, a link started at 1000 is given up once the clock passes 6000; an
        // open one last heard at 9000 is ended after 14000.
        const bool late = link.state == SocketLink::State::Connecting && now > link.deadlineMs;
        // A server that stops answering: the room connection's pings get answers while it is
        // there.
        const bool silent = (link.state == SocketLink::State::Open ||
                             link.state == SocketLink::State::Closing) &&
                            now - link.lastHeardMs > link.timeoutMs;
        if (late || silent) {
            Release(link, true);
            Report(link, LinkEvent::Kind::Closed, 0);
        }
    }
}

bool BrowserConnector::Poll(LinkEvent& event) {
    // A timeout found here queues its Closed event, which the second check then lets out in this
    // same call.
    if (events_.empty()) CheckTimeouts();
    if (events_.empty()) return false;
    Pending p = std::move(events_.front());
    events_.pop_front();
    auto* link = static_cast<SocketLink*>(p.event.link);
    --link->queuedEvents;
    // Keeps the bytes alive for event.packet until the next Poll that returns an event replaces
    // them.
    polled_ = std::move(p.bytes);
    event = p.event;
    event.packet = polled_;
    return true;
}

void BrowserConnector::SendToEach(std::span<Link* const> links, Channel channel,
                                  std::span<const std::uint8_t> packet, bool reliable) {
    // Each link has a socket of its own, so each builds its message and judges its own backlog.
    for (Link* link : links)
        link->Send(channel, packet, reliable);
}

}  // namespace korvex::net
