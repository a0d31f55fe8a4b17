/*
 * Runs the server's loop: link events become messages of a session, room requests go to the
 * directory, and what players send is relayed to their room. A session moves from Greeting to
 * Lobby and InRoom, then through Closing or straight back to Free. Reliable messages gather in the
 * session's out buffer until a batch is full or the pass ends, while states gather in one bundle
 * per room. Directory answers may come late, so they find their session again by slot index and
 * serial. Start comes first, then Service and Wait in turn, then Shutdown.
 */
#include "net/server/RoomServer.h"

#include <poll.h>

#include <algorithm>
#include <climits>

#include "net/protocol/MessageCodec.h"
#include "net/protocol/NetText.h"
#include "net/server/LocalRoomDirectory.h"
#include "net/transport/Clock.h"

namespace korvex::net {

namespace {

// Reliable messages to one client share packets up to this size (one datagram each).
constexpr std::size_t kReliableBatchBytes = 1200;
// A state bundle fits one datagram of a 1400-byte MTU with its headers and a few acks.
constexpr std::size_t kBundleBudget = 1360;
// The transport takes in packets up to this size; the protocol's own limit is smaller, so a
// larger packet still reaches the checks and is refused with a reason.
constexpr std::size_t kTransportPacketLimit = 16 * 1024;
// With clients connected the server wakes at least this often to take in what arrived.
constexpr std::int64_t kDrainIntervalUs = 1000;
// Time limits are looked at this often, so one can be overrun by about a quarter of a second.
constexpr std::int64_t kHousekeepingIntervalUs = 250'000;
// A connection being closed that does not finish in this time is dropped.
constexpr std::int64_t kClosingGraceUs = 3'000'000;
// Room requests a player may have waiting behind the one the directory is answering.
constexpr std::size_t kMaxWaitingRequests = 8;
// Links beyond the connection cap: a full server still takes a connection in, to close an
// idle one for it or to tell it why not.
constexpr int kSpareSlots = 95;
// Links being made from one address that the transport lets in beyond the cap, to be refused
// with a reason.
constexpr int kSpareHandshakes = 4;
// The transport's own timeout stands behind the server's check of silence.
constexpr int kTransportTimeoutMarginMs = 2000;
// Events taken in per Service, so a flood cannot keep the bundles from going out.
constexpr int kEventBudget = 20000;

}  // namespace

// A null directory is replaced by one in memory, so directory_ can be used without a check. An
// empty listener list is left for Start to fill.
RoomServer::RoomServer(ServerSettings settings, std::unique_ptr<RoomDirectory> directory,
                       std::vector<std::unique_ptr<Listener>> listeners)
    : settings_(std::move(settings)),
      directory_(directory ? std::move(directory) : std::make_unique<LocalRoomDirectory>()),
      listeners_(std::move(listeners)),
      startUs_(SteadyMicros()) {
    // Settings outside their range move to the nearest limit: a send rate of 0 becomes 1 and 100
    // becomes 60, which fits the single byte Welcome carries it in.
    settings_.maxConnections = std::clamp(settings_.maxConnections, 1, kMaxServerConnections);
    settings_.maxPerAddress = std::clamp(settings_.maxPerAddress, 1, kMaxServerConnections);
    settings_.sendRate = std::clamp(settings_.sendRate, 1, 60);
}

RoomServer::~RoomServer() {
    Shutdown();
}

// Listeners are opened in order, and the first failure drops them all and returns its error.
// started_ is then still false, so Start may be called again and gets its listeners from
// MakeListeners.
Result<void> RoomServer::Start() {
    if (started_) return Ok();
    if (listeners_.empty()) listeners_ = MakeListeners();
    ListenerSettings listen;
    listen.bindAddress = settings_.bindAddress;
    listen.port = settings_.port;
    listen.maxLinks = settings_.maxConnections + kSpareSlots;
    listen.maxLinksPerAddress = settings_.maxPerAddress + kSpareHandshakes;
    listen.maxPacketBytes = kTransportPacketLimit;
    listen.silentLimitMs = settings_.timeoutMs + kTransportTimeoutMarginMs;
    std::size_t capacity = 0;
    for (auto& listener : listeners_) {
        if (Result<void> r = listener->Listen(listen); !r) {
            listeners_.clear();
            return r;
        }
        // The next transport serves on the same port number (a TCP one beside the UDP one).
        if (listen.port == 0) listen.port = listener->Bound().port;
        // Each transport can fill up on its own, so there is a session for each link of each one:
        // with 100 connections allowed, two listeners take 195 links each and need 390 sessions.
        // The cap of 100 is kept by OnConnect.
        capacity += static_cast<std::size_t>(listen.maxLinks);
    }
    // This array must not change size while the server runs: link.user, the rooms' member lists
    // and the slot indexes in directory callbacks all refer into it.
    sessions_.assign(capacity, Session{});
    freeSessions_.clear();
    // Pushed from the highest index down, so that taking from the back hands out slot 0 first.
    // Testing before the decrement lets the unsigned index stop at 0 without wrapping.
    for (std::size_t i = capacity; i-- > 0;)
        freeSessions_.push_back(i);
    started_ = true;
    const std::string bound = listeners_.front()->Bound().ToString();
    Log(LogLevel::Info, LogEvent("listening", "listening on " + bound).With("address", bound));
    // Port() gives 0 until started_ is set, so the directory can be attached no earlier than this.
    directory_->Attach(DirectoryHost{Port(), settings_.maxRooms});
    return Ok();
}

std::uint16_t RoomServer::Port() const {
    return started_ ? listeners_.front()->Bound().port : 0;
}

// Microseconds since construction, not wall time. Time limits, rate limits, bundle delays and the
// times sent to clients all use this one scale.
std::int64_t RoomServer::NowUs() const {
    return SteadyMicros() - startUs_;
}

// The sink is copied to the directory and the offence log before it is moved into log_; moving it
// first would hand them an empty one.
void RoomServer::SetLogSink(LogSink sink, LogLevel level) {
    directory_->SetLogSink(sink, level);
    offences_.SetSink(sink, level);
    log_ = std::move(sink);
    logLevel_ = level;
}

void RoomServer::Log(LogLevel level, const LogEvent& event) const {
    if (log_ && level <= logLevel_) log_(level, event);
}

// The name is left out until Hello has set it, so a connection that has not greeted shows as
// serial and address.
std::string RoomServer::Who(const Session& s) const {
    std::string who = "#" + std::to_string(s.serial) + " " + s.address;
    if (!s.name.empty()) who += " \"" + s.name + "\"";
    return who;
}

LogEvent RoomServer::SessionEvent(const Session& s, const char* event,
                                  const std::string& rest) const {
    return LogEvent(event, Who(s) + rest)
        .With("session", s.serial)
        .With("address", s.address)
        .With("player", s.name);
}

// --- the loop -------------------------------------------------------------------------------

void RoomServer::Service() {
    if (!started_) return;
    LinkEvent event;
    for (auto& listener : listeners_) {
        // The budget is counted per listener and tested before Poll, since an event polled after
        // it ran out would be taken in and lost.
        for (int budget = kEventBudget; budget > 0 && listener->Poll(event); --budget) {
            switch (event.kind) {
                case LinkEvent::Kind::Connected:
                    OnConnect(*event.link, event.data);
                    break;
                case LinkEvent::Kind::Received:
                    // The user pointer is null for a link that was refused or whose session has
                    // been freed; its packets are dropped here.
                    if (event.link->user != nullptr)
                        OnReceive(*static_cast<Session*>(event.link->user), event);
                    break;
                case LinkEvent::Kind::Closed:
                    OnDisconnect(*event.link);
                    break;
            }
        }
    }
    // Answers, bundles and housekeeping can all queue messages, so FlushQueued follows them and
    // their output leaves in this same pass. The listeners are flushed last, after everything has
    // been handed to them.
    directory_->Poll();
    SendDueBundles();
    if (NowUs() >= nextHousekeepingUs_) Housekeeping();
    FlushQueued();
    for (auto& listener : listeners_)
        listener->Flush();
}

// A single listener waits in its own way. With several, poll watches all their handles at once, so
// traffic on one transport ends the wait for the others too. A listener with a negative handle is
// not watched, and with no handle left poll simply sleeps for maxMs.
void RoomServer::WaitForTraffic(int maxMs) {
    if (listeners_.size() == 1) {
        listeners_.front()->Wait(maxMs);
        return;
    }
    std::vector<pollfd> fds;
    for (const auto& listener : listeners_) {
        if (listener->WaitHandle() >= 0) fds.push_back(pollfd{listener->WaitHandle(), POLLIN, 0});
    }
    poll(fds.data(), fds.size(), maxMs);
}

// With no session there is no bundle or time limit to serve, so the wait may last until traffic
// comes. Closing sessions still count as active and keep the short sleep going.
void RoomServer::Wait(int maxMs) {
    if (!started_) {
        SleepMicros(std::int64_t{maxMs} * 1000);
        return;
    }
    if (activeSessions_ == 0) {
        WaitForTraffic(maxMs);
        return;
    }
    const std::int64_t now = NowUs();
    // The sleep ends at the earliest of three times. With maxMs 10 the first bound is min(1,000,
    // 10,000) = 1,000 us; a bundle opened 9,600 us ago under a 10 ms delay shortens it to 400 us.
    std::int64_t until = now + std::min<std::int64_t>(kDrainIntervalUs, std::int64_t{maxMs} * 1000);
    for (const Room* r : streaming_) {
        if (r->bundleEntries > 0)
            until = std::min(until, r->bundleSinceUs + settings_.streamDelayMs * 1000);
    }
    // A bundle already due puts the time in the past, and the caller goes straight on to the next
    // Service.
    if (until > now) SleepMicros(until - now);
}

// Does nothing unless started, so the destructor may call it after an explicit Shutdown. Players
// are told and taken out of their rooms first, links get a short time to finish, and then the
// state is cleared.
void RoomServer::Shutdown() {
    if (!started_) return;
    for (Session& s : sessions_) {
        if (s.phase == Session::Phase::Free || s.phase == Session::Phase::Closing) continue;
        // Leave needs the phase still at InRoom and puts it back to Lobby, so it runs before
        // BeginClosing. It also gives the place back while the directory is still open.
        if (s.phase == Session::Phase::InRoom) Leave(s);
        Queue(s, ServerError{ErrorCode::ServerShutdown, 0, "the server is shutting down"});
        FlushSession(s);
        GiveBackPromise(s);
        BeginClosing(s);
        s.link->Close(static_cast<std::uint32_t>(ErrorCode::ServerShutdown));
    }
    queued_.clear();
    directory_->Close();
    for (auto& listener : listeners_)
        listener->Flush();
    // A short while for the reasons to arrive and the disconnections to be acknowledged.
    const std::int64_t deadline = NowUs() + 200'000;
    LinkEvent event;
    // Only closings matter by now. Packets and new connections that arrive in this time are taken
    // off the listener and ignored.
    while (activeSessions_ > 0 && NowUs() < deadline) {
        WaitForTraffic(5);
        for (auto& listener : listeners_) {
            while (listener->Poll(event)) {
                if (event.kind == LinkEvent::Kind::Closed) OnDisconnect(*event.link);
            }
        }
    }
    // Whoever has not answered by now is told once more, without waiting.
    for (Session& s : sessions_) {
        if (s.phase != Session::Phase::Free)
            s.link->CloseNow(static_cast<std::uint32_t>(ErrorCode::ServerShutdown));
    }
    listeners_.clear();
    started_ = false;
    rooms_.clear();
    streaming_.clear();
    queued_.clear();
    sessions_.clear();
    activeSessions_ = 0;
    openSessions_ = 0;
    perAddress_.clear();
    // The latest possible time ends every interval, so the offences counted so far are logged
    // ahead of the last line.
    offences_.Flush(INT64_MAX);
    Log(LogLevel::Info, LogEvent("stopped", "stopped"));
}

void RoomServer::Housekeeping() {
    const std::int64_t now = NowUs();
    nextHousekeepingUs_ = now + kHousekeepingIntervalUs;
    const std::int64_t idleUs = std::int64_t{settings_.idleTimeoutMs} * 1000;
    for (Session& s : sessions_) {
        if (s.phase == Session::Phase::Free) continue;
        if (s.phase == Session::Phase::Closing) {
            // BeginClosing set sinceUs, so this measures the time since the close began. Normally
            // the Closed event frees the slot well before that.
            if (now - s.sinceUs > kClosingGraceUs) {
                // FreeSession still clears link->user after this call, so the link object has to
                // outlast Drop.
                s.link->Drop();
                FreeSession(s);
            }
            continue;
        }
        // Silence: nothing at all arrived (not even the transport's own keep-alives).
        const std::int64_t silentMs = s.link->SilentForMs();
        // The transport's own limit is two seconds longer, so this check comes first and the
        // player leaves the room in the usual way.
        if (silentMs > settings_.timeoutMs) {
            Log(LogLevel::Debug, SessionEvent(s, "timed_out",
                                              " timed out after " + std::to_string(silentMs) +
                                                  " ms of silence")
                                     .With("silent_ms", silentMs));
            // Unlike Kick, this queues no reason, as nothing is heard from the other side. Leave
            // and GiveBackPromise must still run before FreeSession wipes the room and the ticket
            // from the slot.
            if (s.phase == Session::Phase::InRoom) Leave(s);
            GiveBackPromise(s);
            s.link->Drop();
            FreeSession(s);
        } else if (s.phase == Session::Phase::Greeting &&
                   now - s.sinceUs > std::int64_t{settings_.helloTimeoutMs} * 1000) {
            // A greeting session's sinceUs is the moment it connected, so data that is not a
            // greeting does not extend the time.
            Kick(s, ErrorCode::HelloTimeout, "no greeting in time");
        } else if (s.phase == Session::Phase::Lobby && !s.awaiting && s.waiting.empty() &&
                   now - s.askedUs > idleUs) {
            // Idle time runs from askedUs, which the greeting, a begun request, its answer and
            // leaving a room move forward. A session whose request is still with the directory is
            // spared, since the delay is not its own.
            Kick(
                s, ErrorCode::Idle,
                "idle for " + std::to_string(settings_.idleTimeoutMs / 1000) + " s outside a room");
        }
    }
    offences_.Flush(now);
}

// --- connections ----------------------------------------------------------------------------

void RoomServer::Refuse(Link& link, ErrorCode code, const std::string& why) {
    // Grouped by host and not by full peer address, so links from many ports of one host share an
    // entry.
    offences_.Note(link.Peer().host, static_cast<int>(code), LogLevel::Info, link.Peer().ToString(),
                   "refused: " + why, NowUs());
    // Nothing is queued to such a link: it is told the code and its slot is free at once.
    link.CloseNow(static_cast<std::uint32_t>(code));
}

// Picks the session whose askedUs lies furthest back among those still greeting or in the lobby
// with no request pending. Players in a room or waiting for an answer are not candidates; if there
// is nobody else the result is null.
Session* RoomServer::LongestIdle() {
    Session* idle = nullptr;
    for (Session& s : sessions_) {
        const bool outside = s.phase == Session::Phase::Greeting ||
                             (s.phase == Session::Phase::Lobby && !s.awaiting && s.waiting.empty());
        if (outside && (idle == nullptr || s.askedUs < idle->askedUs)) idle = &s;
    }
    return idle;
}

void RoomServer::OnConnect(Link& link, std::uint32_t data) {
    // The checks run before a slot is taken, so a refused link has no session and its user pointer
    // is not set here.
    if (data != kConnectMagic) {
        Refuse(link, ErrorCode::UnsupportedProtocol,
               "connection word " + std::to_string(data) + ", not this protocol's");
        return;
    }
    const std::string& host = link.Peer().host;
    // The count falls when a slot is freed, not when closing begins, so connections still closing
    // count against their address. With a limit of 4, the fifth is refused.
    if (auto it = perAddress_.find(host);
        it != perAddress_.end() && it->second >= settings_.maxPerAddress) {
        Refuse(link, ErrorCode::AddressLimit,
               "more than " + std::to_string(settings_.maxPerAddress) +
                   " connections from this address");
        return;
    }
    // Closing sessions are not in openSessions_. At a cap of 100, the kick below brings the count
    // from 100 to 99 and the newcomer makes it 100 again, while 101 slots are in use until the old
    // link has closed.
    if (openSessions_ >= static_cast<std::size_t>(settings_.maxConnections)) {
        // A new player is worth more than a connection that has asked for nothing the longest.
        Session* idle = LongestIdle();
        if (idle == nullptr) {
            Refuse(link, ErrorCode::ServerBusy, "the server has no connection free");
            return;
        }
        Kick(*idle, ErrorCode::Idle, "closed to make room for a new connection");
    }
    if (freeSessions_.empty()) {  // not reached: the listeners hold no more links than sessions
        Refuse(link, ErrorCode::ServerBusy, "the server has no connection free");
        return;
    }
    Session& s = sessions_[freeSessions_.back()];
    freeSessions_.pop_back();
    const bool queued = s.outQueued;  // a slot freed this service may still be listed
    // The slot's earlier user is wiped completely. Losing outQueued with it would let the next
    // Queue list the slot a second time.
    s = Session{};
    s.outQueued = queued;
    s.link = &link;
    s.phase = Session::Phase::Greeting;
    // The serial tells this user of the slot from earlier ones when a late directory answer
    // arrives.
    s.serial = nextSerial_++;
    s.address = link.Peer().ToString();
    // Kept beside the full address because FreeSession needs it as the key to lower the count for
    // this host.
    s.host = host;
    ++perAddress_[host];
    const std::int64_t now = NowUs();
    s.sinceUs = now;
    s.askedUs = now;
    s.control.Reset(settings_.control, now);
    s.messages.Reset(settings_.messages, now);
    s.states.Reset(settings_.states, now);
    // Messages that the other three buckets turn away are paid for from this one; see Allow.
    s.tolerance.Reset(settings_.tolerance, now);
    link.user = &s;
    ++activeSessions_;
    ++openSessions_;
    Log(LogLevel::Debug, SessionEvent(s, "connected", " connected"));
}

// A session is unwound in this order because Leave needs its room and GiveBackPromise its ticket,
// and FreeSession clears both. Links without a session are ignored.
void RoomServer::OnDisconnect(Link& link) {
    auto* s = static_cast<Session*>(link.user);
    if (s == nullptr) return;
    // No such line for a session the server itself was closing.
    if (s->phase != Session::Phase::Closing)
        Log(LogLevel::Debug, SessionEvent(*s, "disconnected", " disconnected"));
    if (s->phase == Session::Phase::InRoom) Leave(*s);
    GiveBackPromise(*s);
    FreeSession(*s);
}

// Stops counting the session as open at once but keeps its slot until the link reports closed or
// the grace time runs out. The phase test keeps a second call from lowering the count twice.
void RoomServer::BeginClosing(Session& s) {
    if (s.phase != Session::Phase::Closing && s.phase != Session::Phase::Free) --openSessions_;
    s.phase = Session::Phase::Closing;
    s.sinceUs = NowUs();
}

// Returns the slot and takes the session out of the counts. The caller must already have left the
// room and given back the promise, as neither is done here.
void RoomServer::FreeSession(Session& s) {
    if (s.link != nullptr) s.link->user = nullptr;
    if (s.phase != Session::Phase::Free) {
        // The slot's index is its distance from the start of sessions_.
        freeSessions_.push_back(static_cast<std::size_t>(&s - sessions_.data()));
        --activeSessions_;
        // BeginClosing has already taken a closing session out of this count.
        if (s.phase != Session::Phase::Closing) --openSessions_;
        // The entry goes with the host's last session, so the map holds just the hosts that are
        // connected now.
        if (auto it = perAddress_.find(s.host); it != perAddress_.end() && --it->second <= 0)
            perAddress_.erase(it);
    }
    const bool queued = s.outQueued;
    s = Session{};
    s.outQueued = queued;  // still listed; the flush skips it
}

// Tells the client why, takes it out of its room and starts closing the link. The slot is not
// freed here, so the caller's reference stays valid, but the phase is Closing and the caller must
// stop handling the message. A second kick does nothing.
void RoomServer::Kick(Session& s, ErrorCode code, const std::string& reason, std::uint32_t detail) {
    if (s.phase == Session::Phase::Free || s.phase == Session::Phase::Closing) return;
    // Being idle breaks no rule; the rest do.
    const bool idle = code == ErrorCode::Idle;
    offences_.Note(s.host, static_cast<int>(code), idle ? LogLevel::Info : LogLevel::Warn, Who(s),
                   "disconnected: " + reason, NowUs());
    if (!idle) ++counters_.kicked;
    Queue(s, ServerError{code, detail, reason});
    // Sent before Close, so that the reason goes out ahead of the disconnection.
    FlushSession(s);
    // The error is flushed by now, and the PlayerLeft this queues goes to the remaining members
    // alone.
    if (s.phase == Session::Phase::InRoom) Leave(s);
    GiveBackPromise(s);
    BeginClosing(s);
    s.link->Close(static_cast<std::uint32_t>(code));
}

// The promise is the ticket of the last redirect. Cancelling one that was already redeemed changes
// nothing, so it need not be known whether the player used it.
void RoomServer::GiveBackPromise(Session& s) {
    if (s.promise.empty()) return;
    directory_->CancelTicket(s.promise);
    s.promise.clear();
}

// A message over its bucket's rate is dropped, and each drop takes from the tolerance bucket; when
// that is empty too, the session is kicked. A short burst therefore loses messages and a lasting
// one loses the connection. On false the caller must return without using the message.
bool RoomServer::Allow(Session& s, TokenBucket& bucket) {
    const std::int64_t now = NowUs();
    if (bucket.Take(now)) return true;
    ++counters_.dropped;
    if (!s.tolerance.Take(now)) Kick(s, ErrorCode::RateLimited, "too many messages");
    return false;
}

void RoomServer::OnReceive(Session& s, const LinkEvent& event) {
    // Packets can still arrive while a link is closing; they are not acted on.
    if (s.phase == Session::Phase::Free || s.phase == Session::Phase::Closing) return;
    const std::span<const std::uint8_t> bytes = event.packet;
    const Channel channel = event.channel;
    if (bytes.size() > kMaxClientPacketBytes) {
        Kick(s, ErrorCode::ProtocolViolation,
             "a packet of " + std::to_string(bytes.size()) + " bytes (at most " +
                 std::to_string(kMaxClientPacketBytes) + ")",
             static_cast<std::uint32_t>(bytes.size()));
        return;
    }
    if (channel == kControlChannel && !event.reliable) {
        Kick(s, ErrorCode::ProtocolViolation, "control messages must be sent reliably");
        return;
    }
    // The whole packet is decoded before its first message is handled, so a packet broken near its
    // end changes nothing.
    Result<std::vector<ClientMessage>> messages = DecodeClientPacket(bytes);
    if (!messages) {
        // A packet of another version is another protocol, not a broken one.
        const bool otherVersion = !bytes.empty() && bytes[0] != kProtocolVersion;
        // The detail carries the client's version byte, or 0 when the version matched or the
        // packet was empty.
        Kick(s, otherVersion ? ErrorCode::UnsupportedProtocol : ErrorCode::ProtocolViolation,
             messages.error(), otherVersion ? bytes[0] : 0);
        return;
    }
    for (const ClientMessage& m : *messages) {
        const bool isState = std::holds_alternative<StateUpdate>(m);
        // Holds both ways: a state on another channel and another message on the stream channel
        // both end the connection.
        if (isState != (channel == kStreamChannel)) {
            Kick(s, ErrorCode::ProtocolViolation,
                 isState ? "state messages travel on the stream channel"
                         : "only state messages travel on the stream channel");
            return;
        }
        if (s.phase == Session::Phase::Greeting && !std::holds_alternative<Hello>(m)) {
            Kick(s, ErrorCode::ProtocolViolation, "a client greets before anything else");
            return;
        }
        std::visit([&](const auto& message) { Handle(s, message); }, m);
        // Handling a message may have kicked the session, and the rest of its packet is then
        // dropped.
        if (s.phase == Session::Phase::Free || s.phase == Session::Phase::Closing) return;
    }
}

// --- messages -------------------------------------------------------------------------------

void RoomServer::Handle(Session& s, const Hello& m) {
    if (s.phase != Session::Phase::Greeting) {
        Kick(s, ErrorCode::ProtocolViolation, "a client greets once");
        return;
    }
    s.gameVersion = m.gameVersion;
    s.name = CleanPlayerName(m.playerName);
    s.phase = Session::Phase::Lobby;
    // Idle time starts with the greeting, so a slow greeting does not shorten it.
    s.sinceUs = NowUs();
    s.askedUs = s.sinceUs;
    // Gives the client the server's clock and the limits it will be held to.
    Queue(s, Welcome{static_cast<std::uint64_t>(NowUs()),
                     static_cast<std::uint8_t>(settings_.sendRate), kObjectsPerPlayer,
                     kBufferedPerPlayer});
    Log(LogLevel::Debug, SessionEvent(s, "greeted", " greeted, game version " + s.gameVersion)
                             .With("game_version", s.gameVersion));
}

// Room requests pay from the control bucket before they reach Request, so one that is over the
// rate neither waits in line nor costs the directory anything.
void RoomServer::Handle(Session& s, const JoinRandom& m) {
    if (Allow(s, s.control)) Request(s, m);
}

void RoomServer::Handle(Session& s, const CreateRoom& m) {
    if (Allow(s, s.control)) Request(s, m);
}

void RoomServer::Handle(Session& s, const LeaveRoom& m) {
    if (Allow(s, s.control)) Request(s, m);
}

void RoomServer::Handle(Session& s, const Redeem& m) {
    if (Allow(s, s.control)) Request(s, m);
}

// --- room requests --------------------------------------------------------------------------

void RoomServer::Request(Session& s, RoomRequest request) {
    // One request at a time is with the directory, and later ones wait so that they take effect in
    // the order sent: a leave sent right after a join still runs after it. With one being answered
    // and eight waiting, the tenth gets the player kicked.
    if (!s.awaiting) {
        std::visit([&](const auto& m) { Begin(s, m); }, request);
        return;
    }
    if (s.waiting.size() >= kMaxWaitingRequests) {
        Kick(s, ErrorCode::ProtocolViolation,
             "more than " + std::to_string(kMaxWaitingRequests) +
                 " room requests waiting for an answer",
             static_cast<std::uint32_t>(kMaxWaitingRequests));
        return;
    }
    s.waiting.push_back(std::move(request));
}

// Ends the current request and starts those waiting behind it. The loop is needed because a leave,
// or a request refused for being in a room, finishes without the directory; it stops once a
// request sets awaiting again.
void RoomServer::Answered(Session& s) {
    s.awaiting = false;
    s.askedUs = NowUs();  // the idle time counts from the answer
    while (!s.awaiting && !s.waiting.empty() && s.phase != Session::Phase::Closing &&
           s.phase != Session::Phase::Free) {
        // Taken off the queue before it begins: a directory in memory answers inside Begin, which
        // calls Answered again on this same queue.
        RoomRequest next = std::move(s.waiting.front());
        s.waiting.pop_front();
        std::visit([&](const auto& m) { Begin(s, m); }, next);
    }
}

// Returns null when the slot has been freed, is closing or has a new user with another serial. The
// index check also covers an answer that comes once the sessions are cleared.
Session* RoomServer::Find(std::size_t index, std::uint64_t serial) {
    if (index >= sessions_.size()) return nullptr;
    Session& s = sessions_[index];
    if (s.serial != serial || s.phase == Session::Phase::Free || s.phase == Session::Phase::Closing)
        return nullptr;
    return &s;
}

void RoomServer::Begin(Session& s, const JoinRandom&) {
    // Refused without asking the directory, so awaiting stays false and the next waiting request
    // can go on.
    if (s.phase == Session::Phase::InRoom) {
        Queue(s, JoinFailed{"already in a room"});
        return;
    }
    GiveBackPromise(s);  // a player holds one promise at a time: the new request's
    s.askedUs = NowUs();
    // Set before the call, since a directory in memory answers within it and Answered clears the
    // flag; setting it afterwards would leave the session waiting for good.
    s.awaiting = true;
    // The callback takes the index and serial instead of a reference, because the slot may have
    // another user by the time it runs.
    const std::size_t index = static_cast<std::size_t>(&s - sessions_.data());
    directory_->ReserveRandom(s.gameVersion, [this, index, serial = s.serial](Result<Placement> r) {
        OnReserved(index, serial, std::move(r));
    });
}

void RoomServer::OnReserved(std::size_t index, std::uint64_t serial, Result<Placement> placement) {
    Session* s = Find(index, serial);
    if (s == nullptr) {
        // The player went while the directory was working. Without this the place would stay taken
        // with nobody in it.
        if (placement && placement->Here()) directory_->ReleasePlace(placement->room);
        return;
    }
    if (!placement) {
        // A directory out of reach is reported as a server error, while no free place is an
        // ordinary failed join.
        if (placement.failure().Is(DirectoryProblem::Unavailable)) {
            Queue(*s, ServerError{ErrorCode::Unavailable, 0, placement.error()});
        } else {
            Queue(*s, JoinFailed{placement.error()});
        }
    } else if (placement->Here()) {
        JoinPlace(*s, placement->room);
    } else {
        SendRedirect(*s, *placement, false);
    }
    // Comes last, so that the next waiting request sees the session in the room it has just
    // joined.
    Answered(*s);
}

void RoomServer::Begin(Session& s, const CreateRoom& m) {
    if (s.phase == Session::Phase::InRoom) {
        Queue(s, JoinFailed{"already in a room"});
        return;
    }
    GiveBackPromise(s);
    s.askedUs = NowUs();
    s.awaiting = true;
    const std::size_t index = static_cast<std::size_t>(&s - sessions_.data());
    // The placement brings back just a name, so the callback carries this spec along to build the
    // room from.
    const RoomSpec spec{s.gameVersion, m.maxPlayers, m.visible, m.open};
    directory_->CreateRoom(spec, [this, index, serial = s.serial, spec](Result<Placement> r) {
        OnPlaced(index, serial, spec, std::move(r));
    });
}

void RoomServer::OnPlaced(std::size_t index, std::uint64_t serial, const RoomSpec& spec,
                          Result<Placement> placement) {
    Session* s = Find(index, serial);
    if (s == nullptr) {
        // The room has not been opened here yet, so the whole room is taken back and not merely
        // one place in it.
        if (placement && placement->Here()) directory_->RemoveRoom(placement->room);
        return;
    }
    if (!placement) {
        const bool down = placement.failure().Is(DirectoryProblem::Unavailable);
        Queue(*s, ServerError{down ? ErrorCode::Unavailable : ErrorCode::ServerFull, 0,
                              placement.error()});
    } else if (placement->Here()) {
        OpenRoom(*s, placement->room, spec);
    } else {
        SendRedirect(*s, *placement, true);
    }
    Answered(*s);
}

// Answered with LeftRoom even when the player is in no room. It needs no directory, so awaiting
// stays false.
void RoomServer::Begin(Session& s, const LeaveRoom&) {
    if (s.phase == Session::Phase::InRoom) Leave(s);
    Queue(s, LeftRoom{});
}

void RoomServer::Begin(Session& s, const Redeem& m) {
    if (s.phase == Session::Phase::InRoom) {
        Queue(s, JoinFailed{"already in a room"});
        return;
    }
    GiveBackPromise(s);
    s.askedUs = NowUs();
    s.awaiting = true;
    const std::size_t index = static_cast<std::size_t>(&s - sessions_.data());
    // Whether the ticket was for a new room goes along with the callback, because a failed answer
    // has no Redeemed to read it from.
    directory_->Redeem(m.ticket, s.gameVersion,
                       [this, index, serial = s.serial, newRoom = m.newRoom](Result<Redeemed> r) {
                           OnRedeemed(index, serial, newRoom, std::move(r));
                       });
}

void RoomServer::OnRedeemed(std::size_t index, std::uint64_t serial, bool newRoom,
                            Result<Redeemed> redeemed) {
    Session* s = Find(index, serial);
    if (s == nullptr) {
        // A room made for this ticket would stay empty, so it is removed; in an existing room just
        // the one place is returned.
        if (redeemed && redeemed->created) directory_->RemoveRoom(redeemed->room);
        if (redeemed && !redeemed->created) directory_->ReleasePlace(redeemed->room);
        return;
    }
    if (!redeemed) {
        // A room that could not be made is a failure to get online, as when creating here; a
        // place that went is a join that failed, unless nothing can be had at the moment.
        if (newRoom || redeemed.failure().Is(DirectoryProblem::Unavailable)) {
            Queue(*s, ServerError{ErrorCode::Unavailable, 0, redeemed.error()});
        } else {
            Queue(*s, JoinFailed{redeemed.error()});
        }
    } else if (redeemed->created) {
        OpenRoom(*s, redeemed->room, redeemed->spec);
    } else {
        JoinPlace(*s, redeemed->room);
    }
    Answered(*s);
}

// The directory has already counted this place as taken, so it must be handed back if the room has
// closed or is full by now.
void RoomServer::JoinPlace(Session& s, const std::string& room) {
    auto it = rooms_.find(room);
    if (it == rooms_.end() || it->second->Full()) {
        directory_->ReleasePlace(room);
        Queue(s, JoinFailed{"no open room with a free place"});
        return;
    }
    Join(s, *it->second);
}

void RoomServer::OpenRoom(Session& s, const std::string& name, const RoomSpec& spec) {
    // A name already in use must be refused, as the assignment below would destroy a room whose
    // members still point to it.
    if (static_cast<int>(rooms_.size()) >= settings_.maxRooms || rooms_.contains(name)) {
        directory_->RemoveRoom(name);
        Queue(s, ServerError{ErrorCode::ServerFull, 0, "the server holds no more rooms"});
        return;
    }
    auto room = std::make_unique<Room>(name, spec.gameVersion, spec.maxPlayers);
    // The room lives on the heap, so this reference and the pointers in Session::room and
    // streaming_ hold even when the map moves its entries.
    Room& ref = *room;
    rooms_[name] = std::move(room);
    Log(LogLevel::Debug, SessionEvent(s, "room_created", " created " + name).With("room", name));
    Join(s, ref);
}

void RoomServer::SendRedirect(Session& s, const Placement& placement, bool newRoom) {
    Queue(s, Redirect{placement.server.host, placement.server.port, placement.ticket, newRoom});
    GiveBackPromise(s);
    // Remembered so that a new request, a kick or a disconnection can cancel it. The session
    // itself stays in the lobby.
    s.promise = placement.ticket;
    ++counters_.redirects;
    Log(LogLevel::Debug,
        SessionEvent(s, "redirected",
                     (newRoom ? " sent to make a room on " : " sent to a room on ") +
                         placement.server.ToString())
            .With("server", placement.server.ToString())
            .With("new_room", newRoom));
}

void RoomServer::Handle(Session& s, const InstantiateRequest& m) {
    if (!Allow(s, s.control)) return;
    if (s.phase != Session::Phase::InRoom) return;  // sent before a leave crossed it
    // The block is half open: firstViewId belongs to the player, firstViewId + kObjectsPerPlayer
    // does not.
    if (m.viewId < s.firstViewId || m.viewId >= s.firstViewId + kObjectsPerPlayer) {
        Kick(s, ErrorCode::ProtocolViolation,
             "view ID " + std::to_string(m.viewId) + " is not in this player's block " +
                 std::to_string(s.firstViewId) + ".." +
                 std::to_string(s.firstViewId + kObjectsPerPlayer - 1),
             m.viewId);
        return;
    }
    RoomObject object{Instantiated{m.viewId, s.number, m.spawn}};
    // Corrected in the stored copy, because players who join later are sent this same message.
    object.made.spawn.sendTime = ClampSendTime(m.spawn.sendTime);
    if (settings_.checkCarStates && CarStateCheck::IsCarTemplate(m.spawn.templateName)) {
        if (!CarStateCheck::OnArena(m.spawn.position)) {
            Kick(s, ErrorCode::ImpossibleState,
                 "view " + std::to_string(m.viewId) + ": a car made off the arena", m.viewId);
            return;
        }
        // Later states are checked starting from this position and time, on the clock that began
        // when the player joined.
        object.car.emplace(m.spawn.position, SecondsInRoom(s));
    }
    // Added as a copy, since object.made is still needed for the message below.
    if (!s.room->AddObject(object)) {
        Kick(s, ErrorCode::ProtocolViolation,
             "view ID " + std::to_string(m.viewId) + " is already in use", m.viewId);
        return;
    }
    // scratch_ is shared by the handlers, so it is cleared before each use. The message is encoded
    // once and its bytes copied to each member but the maker.
    scratch_.clear();
    AppendMessage(scratch_, object.made);
    QueueToRoom(*s.room, scratch_, &s);
}

void RoomServer::Handle(Session& s, const RoomMessageRequest& m) {
    if (!Allow(s, s.messages)) return;
    if (s.phase != Session::Phase::InRoom) return;
    Room& room = *s.room;
    // View IDs up to this limit are open to every player in the room. Those above it must name an
    // object that exists and belongs to the sender.
    if (m.viewId > kMaxSceneViewId) {
        const RoomObject* object = room.FindObject(m.viewId);
        if (object == nullptr) return;  // its owner has left
        if (object->made.owner != s.number) {
            Kick(s, ErrorCode::NotOwner,
                 "view " + std::to_string(m.viewId) + " belongs to player " +
                     std::to_string(object->made.owner),
                 m.viewId);
            return;
        }
    }
    // Tested before anything is sent, so a message that cannot be buffered does not reach the
    // present players either.
    if (m.buffered && s.buffered >= kBufferedPerPlayer) {
        Queue(s, ServerError{ErrorCode::BufferFull, m.viewId,
                             "at most " + std::to_string(kBufferedPerPlayer) +
                                 " buffered messages per player; \"" + m.name + "\" was not sent"});
        return;
    }
    scratch_.clear();
    AppendMessage(scratch_,
                  RoomMessageRelay{m.viewId, s.number, m.name, ClampSendTime(m.sendTime), m.args});
    if (m.buffered) {
        // Kept with the sender's number, by which Room::Remove finds it when the player leaves.
        room.Buffered().push_back(BufferedMessage{s.number, scratch_});
        ++s.buffered;
    }
    // No one is excepted, so the sender gets its own message back as well.
    QueueToRoom(room, scratch_, nullptr);
    ++counters_.messagesRelayed;
}

void RoomServer::Handle(Session& s, const StateUpdate& m) {
    if (!Allow(s, s.states)) return;
    if (s.phase != Session::Phase::InRoom) return;
    RoomObject* object = s.room->FindObject(m.viewId);
    // States travel on another channel than the messages that make and remove objects, so one for
    // an unknown view is no offence and is just dropped.
    if (object == nullptr) return;
    if (object->made.owner != s.number) {
        Kick(s, ErrorCode::NotOwner,
             "state for view " + std::to_string(m.viewId) + ", which belongs to player " +
                 std::to_string(object->made.owner),
             m.viewId);
        return;
    }
    // Only objects made from a car template carry a check. An empty text means the state passed;
    // otherwise it names what was impossible.
    if (object->car) {
        const std::string impossible = object->car->Check(m.items, SecondsInRoom(s));
        if (!impossible.empty()) {
            Kick(s, ErrorCode::ImpossibleState,
                 "view " + std::to_string(m.viewId) + ": " + impossible, m.viewId);
            return;
        }
    }
    AddToBundle(*s.room, m);
}

// A ping does not touch askedUs, so pinging alone does not keep a player in the lobby from being
// closed as idle.
void RoomServer::Handle(Session& s, const Ping& m) {
    if (!Allow(s, s.control)) return;
    const auto now = static_cast<std::uint64_t>(NowUs());
    Queue(s, Pong{m.clientTimeUs, now, now});
}

// --- rooms ----------------------------------------------------------------------------------

void RoomServer::Join(Session& s, Room& room) {
    // The number must be stored before anything else uses the session, as the messages below,
    // ownership checks and Room::Remove all go by it.
    s.number = room.Add(s);
    s.room = &room;
    s.phase = Session::Phase::InRoom;
    // From here sinceUs is the start of the clock that SecondsInRoom reads.
    s.sinceUs = NowUs();
    s.firstViewId = NextViewBlock();
    s.buffered = 0;

    Joined joined{room.Name(),
                  s.number,
                  room.Master(),
                  static_cast<std::uint8_t>(room.MaxPlayers()),
                  s.firstViewId,
                  kObjectsPerPlayer,
                  static_cast<std::uint64_t>(NowUs()),
                  {}};
    // The newcomer is already a member, so the list it gets includes itself.
    for (const Session* member : room.Members())
        joined.players.push_back(PlayerInfo{member->number, member->name});
    // Goes first, so that the client knows its number, its view block and the players before
    // objects that refer to them arrive.
    Queue(s, joined);
    // What is already in the room, in the order it was made: the objects first, so that every
    // buffered message finds the object it names.
    for (const RoomObject* o : room.ObjectsInOrder())
        Queue(s, o->made);
    for (const BufferedMessage& b : room.Buffered())
        Queue(s, b.encoded);

    scratch_.clear();
    AppendMessage(scratch_, PlayerJoined{PlayerInfo{s.number, s.name}});
    QueueToRoom(room, scratch_, &s);
    Log(LogLevel::Debug,
        SessionEvent(s, "joined",
                     " joined " + room.Name() + " as player " + std::to_string(s.number))
            .With("room", room.Name())
            .With("number", s.number));
}

// Must be called with the session in a room. It ends in the lobby, from where the callers that
// close a connection carry on.
void RoomServer::Leave(Session& s) {
    Room& room = *s.room;
    const std::uint16_t number = s.number;
    // Remove reads s.number to find the player's objects and messages, so it has to run before the
    // number is cleared below.
    const std::uint16_t newMaster = room.Remove(s);
    s.room = nullptr;
    s.number = 0;
    s.buffered = 0;
    s.phase = Session::Phase::Lobby;
    s.askedUs = NowUs();
    directory_->ReleasePlace(room.Name());
    if (room.Empty()) {
        // streaming_ holds plain pointers, so the room is taken off it before it is destroyed. A
        // bundle still open goes with the room, as nobody is left to receive it.
        if (room.streaming) std::erase(streaming_, &room);
        // A copy, because Name() refers into the room that the erase below destroys.
        const std::string name = room.Name();
        directory_->RemoveRoom(name);
        Log(LogLevel::Debug, LogEvent("room_closed", name + " closed").With("room", name));
        rooms_.erase(name);
        return;
    }
    scratch_.clear();
    AppendMessage(scratch_, PlayerLeft{number});
    // Zero means the master has not changed. Otherwise both messages are queued as one, so a
    // member gets them in this order and in one packet.
    if (newMaster != 0) AppendMessage(scratch_, MasterChanged{newMaster});
    QueueToRoom(room, scratch_, nullptr);
}

std::uint32_t RoomServer::NextViewBlock() {
    // Blocks are not reused until the 32-bit range wraps, so a message that crossed a leave
    // never lands on another player's object.
    constexpr std::uint32_t kBlocks = (INT32_MAX - kFirstObjectViewId) / kObjectsPerPlayer;
    // Block 3, for example, begins at kFirstObjectViewId + 3 * kObjectsPerPlayer. kBlocks is
    // rounded down, so even the last block ends below INT32_MAX.
    const std::uint32_t block = nextViewBlock_;
    nextViewBlock_ = (nextViewBlock_ + 1) % kBlocks;
    return kFirstObjectViewId + block * kObjectsPerPlayer;
}

// Meaningful just while the player is in a room, as sinceUs holds other times in other phases.
double RoomServer::SecondsInRoom(const Session& s) const {
    return static_cast<double>(NowUs() - s.sinceUs) / 1e6;
}

std::uint32_t RoomServer::ClampSendTime(std::uint32_t claimed) const {
    // A client's clock estimate can be off by a little; a stamp far from the server's clock
    // is replaced by the server's own.
    const auto now = static_cast<std::uint32_t>(NowUs() / 1000);
    // The unsigned difference read as signed also works when the 32-bit millisecond count wraps: a
    // claim of 4,294,967,290 at time 5 is 11 behind, not far ahead.
    const auto ahead = static_cast<std::int32_t>(claimed - now);
    // Up to 1 second ahead and 10 seconds behind is accepted. At 5,000 a claim of 5,500 is kept
    // and one of 7,000 becomes 5,000.
    return ahead > 1000 || ahead < -10000 ? now : claimed;
}

// --- sending --------------------------------------------------------------------------------

void RoomServer::Queue(Session& s, std::span<const std::uint8_t> message) {
    if (s.phase == Session::Phase::Free || s.link == nullptr) return;
    // A buffer of one byte holds just the version, so there is nothing to send yet. With 900 bytes
    // gathered, a message of 400 would make 1,300, so the 900 leave first. A single message above
    // the limit is not split and goes out alone or with small ones before it flushed.
    if (s.out.size() > 1 && s.out.size() + message.size() > kReliableBatchBytes) FlushSession(s);
    if (s.out.empty()) s.out.push_back(kProtocolVersion);
    s.out.insert(s.out.end(), message.begin(), message.end());
    // The flag keeps a session from being listed twice, however many messages it gets in one pass.
    if (!s.outQueued) {
        s.outQueued = true;
        queued_.push_back(static_cast<std::size_t>(&s - sessions_.data()));
    }
}

void RoomServer::Queue(Session& s, const ServerMessage& message) {
    std::vector<std::uint8_t> bytes;
    AppendMessage(bytes, message);
    Queue(s, bytes);
}

void RoomServer::QueueToRoom(Room& room, std::span<const std::uint8_t> message,
                             const Session* except) {
    for (Session* member : room.Members()) {
        if (member != except) Queue(*member, message);
    }
}

// Leaves outQueued as it is, because after an early flush the slot is still on the list and must
// not be added again.
void RoomServer::FlushSession(Session& s) {
    if (s.out.size() > 1 && s.link != nullptr) s.link->Send(kControlChannel, s.out, true);
    s.out.clear();
}

void RoomServer::FlushQueued() {
    for (std::size_t index : queued_) {
        // The slot may have been freed since it was listed, and then has no output, or taken by a
        // new connection, whose output is sent. Nothing in this loop may call Queue, which could
        // grow the list being walked.
        Session& s = sessions_[index];
        s.outQueued = false;
        FlushSession(s);
    }
    queued_.clear();
}

void RoomServer::AddToBundle(Room& room, const StateUpdate& m) {
    const std::size_t entry = kStateEntryOverhead + m.items.bytes.size();
    // With 1,300 bytes gathered, an entry of 80 would make 1,380 and pass the budget of 1,360, so
    // the open bundle goes out first and this entry starts the next one.
    if (room.bundleEntries > 0 && room.bundle.size() + entry > kBundleBudget) SendBundle(room);
    WireWriter w(room.bundle);
    // The entry count tells whether a bundle is open, not the buffer's size, since SendBundle
    // leaves the sent bytes in place.
    if (room.bundleEntries == 0) {
        BeginPacket(room.bundle);
        room.bundleLengthAt = BeginMessage(w, MessageType::StateBundle);
        w.U32(0);  // the time it leaves, written then
        room.bundleSinceUs = NowUs();
        // A room whose bundle went out early for its size is still listed, and the flag keeps it
        // from being listed again.
        if (!room.streaming) {
            room.streaming = true;
            streaming_.push_back(&room);
        }
    }
    AppendStateEntry(w, m.viewId, ClampSendTime(m.sendTime), m.items);
    ++room.bundleEntries;
    ++counters_.statesRelayed;
}

void RoomServer::SendBundle(Room& room) {
    if (room.bundleEntries == 0) return;
    // Stamped on leaving and not on opening, so the time does not include the wait for more
    // entries.
    const auto nowMs = static_cast<std::uint32_t>(NowUs() / 1000);
    // Fills in the four bytes left free past the two-byte length, lowest byte first: 0x01020304 is
    // written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        room.bundle[room.bundleLengthAt + 2 + i] = static_cast<std::uint8_t>(nowMs >> (8 * i));
    WireWriter w(room.bundle);
    EndMessage(w, room.bundleLengthAt);
    // One packet for the whole room on each transport its players came by.
    for (auto& listener : listeners_) {
        // members_ here is the server's reusable list of links, not the room's member list. A
        // transport none of the players use is skipped.
        members_.clear();
        for (Session* member : room.Members()) {
            if (&member->link->Owner() == listener.get()) members_.push_back(member->link);
        }
        if (!members_.empty()) listener->SendToEach(members_, kStreamChannel, room.bundle, false);
    }
    room.bundleEntries = 0;
    ++counters_.bundlesSent;
}

void RoomServer::SendDueBundles() {
    const std::int64_t now = NowUs();
    const std::int64_t delay = std::int64_t{settings_.streamDelayMs} * 1000;
    std::erase_if(streaming_, [&](Room* room) {
        // With a delay of 10 ms, a bundle opened at 5,000 us leaves in the first pass at or after
        // 15,000 us.
        if (room->bundleEntries > 0 && now - room->bundleSinceUs >= delay) SendBundle(*room);
        // A room whose bundle has gone out leaves the list until its next state, so the list holds
        // just rooms with a bundle open.
        room->streaming = room->bundleEntries > 0;
        return !room->streaming;
    });
}

ServerStats RoomServer::Stats() const {
    // The running totals are copied, and the present sizes are worked out anew on each call by
    // going through the rooms. Connections being closed are not counted.
    ServerStats stats = counters_;
    stats.connections = openSessions_;
    stats.rooms = rooms_.size();
    stats.listedRooms = directory_->RoomCount();
    for (const auto& [name, room] : rooms_) {
        stats.players += room->Members().size();
        stats.objects += room->ObjectCount();
        stats.buffered += room->Buffered().size();
        stats.largestRoom = std::max(stats.largestRoom, room->Members().size());
    }
    return stats;
}

}  // namespace korvex::net
