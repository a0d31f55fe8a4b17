/*
 * Keeps a client's link to a room server: it batches outgoing messages, decodes incoming packets,
 * estimates the server's clock and follows redirects to another server. Service drives this by
 * polling link events, passing messages to the handler, then pinging and flushing. Room requests
 * stay in inFlight_ until answered, in order, so that a redirect can ask the unanswered ones again
 * elsewhere. While a redirect is open, outgoing messages wait in held_ and the current server's in
 * heldBack_, until MoveToRedirect or EndRedirect settles which link stays. Before the first
 * Connect there is no transport, and the other calls do nothing.
 */
#include "net/client/RoomConnection.h"

#include "net/protocol/MessageCodec.h"
#include "net/transport/Clock.h"

namespace korvex::net {

namespace {

// Reliable messages share packets up to this size, so a packet fits one datagram.
constexpr std::size_t kReliableBatchBytes = 1200;
// The first pings come quickly to settle the clock, then rarely.
constexpr std::int64_t kFirstPingIntervalUs = 100'000;
constexpr std::int64_t kPingIntervalUs = 2'000'000;
// Counted in pongs received, not pings sent. With replies well inside 100 ms, pings go out at 0,
// 100, 200, 300, 400 and 500 ms; the one at 500 sees five pongs and puts the next at 2500 ms.
constexpr int kFirstPings = 5;
// A connection's links: the server, one being redirected to, and one still closing.
constexpr int kLinks = 4;

// Must stay in step with IsRoomAnswer: a request missing here would have its answer remove another
// request's entry from inFlight_.
bool IsRoomRequest(const ClientMessage& m) {
    return std::holds_alternative<JoinRandom>(m) || std::holds_alternative<CreateRoom>(m) ||
           std::holds_alternative<LeaveRoom>(m) || std::holds_alternative<Redeem>(m);
}

// Each room request gets one of these, in the order of the requests.
bool IsRoomAnswer(const ServerMessage& m) {
    // Errors with other codes answer no request and leave inFlight_ as it is.
    if (const auto* error = std::get_if<ServerError>(&m))
        return error->code == ErrorCode::ServerFull || error->code == ErrorCode::Unavailable;
    return std::holds_alternative<Joined>(m) || std::holds_alternative<JoinFailed>(m) ||
           std::holds_alternative<LeftRoom>(m) || std::holds_alternative<Redirect>(m);
}

}  // namespace

RoomConnection::RoomConnection(ConnectionSettings settings) : settings_(settings) {}

RoomConnection::~RoomConnection() {
    if (redirect_.link != nullptr) redirect_.link->CloseNow(0);
    // Tell the server at once rather than let it time the connection out.
    if (link_ != nullptr) link_->CloseNow(0);
}

Result<void> RoomConnection::Connect(const ServerAddress& address, std::string gameVersion,
                                     std::string playerName) {
    // A connection that is closing winds down on its own; its end is no longer reported.
    if (link_ != nullptr && !closing_) return Fail("already connected or connecting");
    // Made on the first Connect and reused by later ones, so a link still closing can finish
    // beside the new one.
    if (!connector_) {
        ConnectorSettings transport;
        transport.maxLinks = kLinks;
        transport.localAddress = settings_.localAddress;
        connector_ = MakeConnector(transport);
    }
    DropRedirect();
    Result<Link*> link = connector_->Connect(address, kConnectMagic, settings_.timeoutMs);
    if (!link) return link.failure();
    link_ = *link;
    address_ = address;
    gameVersion_ = std::move(gameVersion);
    playerName_ = std::move(playerName);
    linked_ = false;
    greeted_ = false;
    closing_ = false;
    closeReason_.clear();
    pongs_ = 0;
    clock_ = ClockSync{};  // another server, or the same one restarted: another clock
    reliable_.clear();
    return Ok();
}

// The link stays in link_ with closing_ set until its Closed event arrives, and only then is the
// handler told. EndRedirect queues the messages held during a redirect, so it has to run before
// FlushReliable for them to leave ahead of the close.
void RoomConnection::Disconnect() {
    if (link_ == nullptr || closing_) return;
    EndRedirect();
    heldBack_.clear();
    FlushReliable();
    closing_ = true;
    link_->Close(0);
    connector_->Flush();
}

// Ends without a notice to the handler: once Reset clears link_, a late event of the old link
// matches nothing. The redirect's link is nulled first so that DropRedirect does not close a link
// already dropped.
void RoomConnection::Abandon() {
    if (link_ == nullptr) return;
    if (redirect_.link != nullptr) redirect_.link->Drop();
    redirect_.link = nullptr;
    link_->Drop();
    Reset();
}

void RoomConnection::Reset() {
    DropRedirect();
    link_ = nullptr;
    linked_ = false;
    greeted_ = false;
    closing_ = false;
    reliable_.clear();
}

// State updates go out at once, unreliably, in a packet of their own; everything else is queued
// for a reliable batch. With no link, or a closing one, the message is discarded silently.
void RoomConnection::Send(const ClientMessage& message) {
    if (link_ == nullptr || closing_) return;
    if (std::holds_alternative<StateUpdate>(message)) {
        if (redirect_.link != nullptr) return;  // no object yet; a stale state is no loss
        BeginPacket(scratch_);
        AppendMessage(scratch_, message);
        link_->Send(kStreamChannel, scratch_, false);
        return;
    }
    scratch_.clear();
    AppendMessage(scratch_, message);
    const bool request = IsRoomRequest(message);
    if (redirect_.link != nullptr) {
        // It goes to whichever server the redirect leaves this connection with.
        held_.push_back(Held{scratch_, request});
        return;
    }
    // Keeps the encoded bytes, not just a count, because a redirect may have to send the same
    // request to another server.
    if (request) inFlight_.push_back(scratch_);
    QueueReliable(scratch_);
}

void RoomConnection::Resend(const Held& message) {
    if (message.request) inFlight_.push_back(message.bytes);
    QueueReliable(message.bytes);
}

// A batch is one version byte followed by whole messages. With 1000 bytes queued, a 300-byte
// message would make 1300, so the 1000 are sent and a new batch of 301 begins. A message over the
// limit is not split; it travels in a batch of its own.
void RoomConnection::QueueReliable(std::span<const std::uint8_t> message) {
    if (!reliable_.empty() && reliable_.size() + message.size() > kReliableBatchBytes)
        FlushReliable();
    if (reliable_.empty()) reliable_.push_back(kProtocolVersion);
    reliable_.insert(reliable_.end(), message.begin(), message.end());
}

void RoomConnection::SendRaw(std::span<const std::uint8_t> packet, Channel channel, bool reliable) {
    if (link_ == nullptr) return;
    // Messages queued earlier are handed to the link first, so the raw packet does not jump ahead
    // of them.
    FlushReliable();
    link_->Send(channel, packet, reliable);
}

void RoomConnection::FlushReliable() {
    if (reliable_.empty() || link_ == nullptr) return;
    link_->Send(kControlChannel, reliable_, true);
    reliable_.clear();
}

void RoomConnection::Flush() {
    if (!connector_) return;
    FlushReliable();
    connector_->Flush();
}

void RoomConnection::Service(ConnectionHandler& handler) {
    if (!connector_) return;
    LinkEvent event;
    while (connector_ && connector_->Poll(event))
        HandleEvent(event, handler);
    // The deadline covers the whole exchange, from connecting to the answer to the ticket, so a
    // server that accepts the link but stays silent also fails.
    if (redirect_.link != nullptr && LocalNowUs() > redirect_.deadlineUs)
        FailRedirect(handler,
                     "could not reach the room's server at " + redirect_.address.ToString());
    SendPingIfDue();
    Flush();
}

void RoomConnection::HandleEvent(const LinkEvent& event, ConnectionHandler& handler) {
    Link* link = event.link;
    // Without the null check, an event carrying no link would match whenever no redirect is open.
    const bool redirected = link == redirect_.link && link != nullptr;
    switch (event.kind) {
        case LinkEvent::Kind::Connected:
            if (redirected) {
                // Sent on the link directly, since Send would put it in held_ while a redirect is
                // open.
                BeginPacket(scratch_);
                AppendMessage(scratch_, Hello{gameVersion_, playerName_});
                link->Send(kControlChannel, scratch_, true);
                return;
            }
            if (link != link_) return;
            linked_ = true;
            Send(Hello{gameVersion_, playerName_});
            Flush();
            return;
        case LinkEvent::Kind::Received:
            // After Disconnect, packets still arriving on the closing link are ignored.
            if ((link == link_ && !closing_) || redirected)
                HandlePacket(event.packet, link, handler);
            return;
        case LinkEvent::Kind::Closed: {
            const char* coded = DescribeError(static_cast<ErrorCode>(event.data));
            if (redirected) {
                redirect_.link = nullptr;  // the transport has let it go
                FailRedirect(handler, coded != nullptr ? std::string(coded)
                                                       : "could not reach the room's server at " +
                                                             redirect_.address.ToString());
                return;
            }
            if (link != link_) return;
            // The most specific reason wins: a code sent with the close, then never having
            // connected, then our own Disconnect, and last a lost link. HandleClosed lets a stored
            // closeReason_ override them all.
            HandleClosed(handler, coded != nullptr ? std::string(coded)
                                  : !linked_
                                      ? "could not reach the server at " + address_.ToString()
                                  : closing_ ? "disconnected"
                                             : "lost the connection to the server");
            return;
        }
    }
}

// Copies what it reports and resets before the call, so the handler may call Connect from inside
// the notice.
void RoomConnection::HandleClosed(ConnectionHandler& handler, const std::string& fallback) {
    const bool greeted = greeted_;
    const std::string reason = closeReason_.empty() ? fallback : closeReason_;
    Reset();
    handler.OnConnectionClosed(reason, greeted);
}

void RoomConnection::HandlePacket(std::span<const std::uint8_t> bytes, const Link* from,
                                  ConnectionHandler& handler) {
    // Read once, before decoding, so that time spent in the handler does not count as travel time
    // in the clock bounds.
    const std::int64_t now = LocalNowUs();
    Result<std::vector<ServerMessage>> messages = DecodeServerPacket(bytes);
    if (!messages) {
        if (from == redirect_.link) {
            FailRedirect(handler,
                         "the room's server sent a broken packet (" + messages.error() + ")");
            return;
        }
        // Disconnect keeps this text, and HandleClosed reports it when the link's Closed event
        // comes.
        closeReason_ = "the server sent a broken packet (" + messages.error() + ")";
        Disconnect();
        return;
    }
    for (const ServerMessage& m : *messages) {
        bool redeemed = false;  // the answer to the redeemed ticket, which was never in flight
        if (from == redirect_.link && from != nullptr) {
            // On true, MoveToRedirect has made `from` the current link, so the Joined continues
            // below like any other message.
            if (!HandleRedirectMessage(m, handler)) continue;
            redeemed = true;
        }
        if (from != link_ || link_ == nullptr) return;  // a server this connection has left
        if (redirect_.link != nullptr) {
            // Answers to later requests wait until the redirect has been followed.
            Bytes kept;
            // Each message is encoded again as a full packet, so ReplayHeldBack can pass it
            // through HandlePacket unchanged.
            BeginPacket(kept);
            AppendMessage(kept, m);
            heldBack_.push_back(std::move(kept));
            continue;
        }
        // Skipped for a redeemed answer: inFlight_ then holds only requests just sent again, and
        // removing one would shift every later match.
        if (!redeemed && IsRoomAnswer(m) && !inFlight_.empty()) inFlight_.pop_front();
        if (const auto* redirect = std::get_if<Redirect>(&m)) {
            StartRedirect(*redirect, handler);
            continue;
        }
        if (const auto* pong = std::get_if<Pong>(&m)) {
            // A ping cannot arrive before it was sent, nor a pong before it left, which brackets
            // the offset between the clocks. Sent at local 1000 and received at server 5040, the
            // offset is at most 4040; answered at server 5050 and back at local 1090, it is at
            // least 3960.
            clock_.AddUpperBound(static_cast<std::int64_t>(pong->serverReceiveUs),
                                 static_cast<std::int64_t>(pong->clientTimeUs));
            clock_.AddLowerBound(static_cast<std::int64_t>(pong->serverSendUs), now);
            ++pongs_;
            continue;
        }
        if (const auto* welcome = std::get_if<Welcome>(&m)) {
            welcome_ = *welcome;
            greeted_ = true;
            clock_.AddLowerBound(static_cast<std::int64_t>(welcome->serverTimeUs), now);
            // Makes the first ping due in the same Service call, which checks for pings after the
            // events.
            nextPingUs_ = now;
        } else if (const auto* joined = std::get_if<Joined>(&m)) {
            clock_.AddLowerBound(static_cast<std::int64_t>(joined->serverTimeUs), now);
        } else if (const auto* bundle = std::get_if<StateBundle>(&m)) {
            clock_.AddLowerBound(UnwrapServerMs(bundle->serverTimeMs) * 1000, now);
        } else if (const auto* error = std::get_if<ServerError>(&m)) {
            // A fatal error comes just before the server closes the connection: it is the
            // reason the closing reports.
            if (IsFatal(error->code)) closeReason_ = error->reason;
        }
        if (link_ == nullptr) return;  // the handler dropped the connection
        handler.OnServerMessage(m);
        if (link_ == nullptr) return;
    }
}

// --- redirects ------------------------------------------------------------------------------

void RoomConnection::StartRedirect(const Redirect& m, ConnectionHandler& handler) {
    const ServerAddress address{m.host, m.port};
    Result<Link*> link = connector_->Connect(address, kConnectMagic, settings_.timeoutMs);
    // No redirect has begun here, so inFlight_ stays: the current server still answers the later
    // requests.
    if (!link) {
        ReportUnreachable(handler, m.newRoom,
                          link.error().rfind("cannot resolve", 0) == 0
                              ? "the room's server: " + link.error()
                              : link.error());
        return;
    }
    // The redirected request has already left inFlight_, so `later` holds only those after it. If
    // A, B and C were in flight and A was redirected, `later` is B and C.
    redirect_ = Redirection{*link,
                            address,
                            m.ticket,
                            m.newRoom,
                            {},
                            {},
                            LocalNowUs() + std::int64_t{settings_.timeoutMs} * 1000,
                            {inFlight_.begin(), inFlight_.end()}};
    inFlight_.clear();
}

// Runs the exchange on the redirect's link: Welcome is answered with the ticket, and the next room
// answer or fatal error settles it. Returns true only for Joined, once the connection has moved;
// otherwise the caller skips the message.
bool RoomConnection::HandleRedirectMessage(const ServerMessage& m, ConnectionHandler& handler) {
    if (const auto* welcome = std::get_if<Welcome>(&m)) {
        redirect_.welcome = *welcome;
        redirect_.clock.AddLowerBound(static_cast<std::int64_t>(welcome->serverTimeUs),
                                      LocalNowUs());
        BeginPacket(scratch_);
        AppendMessage(scratch_, Redeem{redirect_.ticket, redirect_.newRoom});
        redirect_.link->Send(kControlChannel, scratch_, true);
        return false;
    }
    if (std::holds_alternative<Joined>(m)) {
        MoveToRedirect();
        return true;
    }
    const auto* error = std::get_if<ServerError>(&m);
    if (error != nullptr && IsFatal(error->code)) {
        FailRedirect(handler, error->reason);
    } else if (IsRoomAnswer(m)) {
        // The place could not be had there: the answer stands, and the game goes on here.
        EndRedirect();
        handler.OnServerMessage(m);
        ReplayHeldBack(handler);
    }
    return false;  // nothing else comes before the answer
}

void RoomConnection::MoveToRedirect() {
    // Must run while link_ is still the old server, or its queued batch would go to the new one.
    FlushReliable();
    if (link_ != nullptr) link_->Close(0);
    // What the last server answered meanwhile is asked here again.
    heldBack_.clear();
    std::vector<Bytes> later = std::move(redirect_.later);
    link_ = redirect_.link;
    address_ = redirect_.address;
    welcome_ = redirect_.welcome;
    clock_ = redirect_.clock;
    linked_ = true;
    greeted_ = true;
    // The new server has its own clock, so the quick pings start over at once.
    pongs_ = 0;
    nextPingUs_ = LocalNowUs();
    redirect_ = Redirection{};
    inFlight_.clear();
    // Older requests go before the held messages, keeping the order in which the game made them.
    for (const Bytes& request : later)
        Resend(Held{request, true});
    for (const Held& message : held_)
        Resend(message);
    held_.clear();
}

// Stays with the current server. The later requests return to inFlight_ without being sent again,
// as that server already has them; only the held messages are sent now. `later` must be read
// before redirect_ is reset.
void RoomConnection::EndRedirect() {
    if (redirect_.link != nullptr) redirect_.link->CloseNow(0);
    // The current server still owes the answers to the later requests.
    inFlight_.assign(redirect_.later.begin(), redirect_.later.end());
    redirect_ = Redirection{};
    for (const Held& message : held_)
        Resend(message);
    held_.clear();
}

// Unlike EndRedirect, discards all waiting messages and requests, for when the connection itself
// ends or is replaced.
void RoomConnection::DropRedirect() {
    if (redirect_.link != nullptr) redirect_.link->CloseNow(0);
    redirect_ = Redirection{};
    held_.clear();
    heldBack_.clear();
    inFlight_.clear();
}

// Works on a moved-out copy because a replayed message may itself be a redirect; the packets after
// it then go back into heldBack_. The delay only loosens the clock bounds taken from them, it does
// not falsify them.
void RoomConnection::ReplayHeldBack(ConnectionHandler& handler) {
    std::vector<Bytes> back = std::move(heldBack_);
    heldBack_.clear();
    for (const Bytes& packet : back) {
        if (link_ == nullptr || closing_) return;
        HandlePacket(packet, link_, handler);
    }
}

// The redirect ends before the report, so whatever the handler sends in reply goes to the current
// server. The failure comes before the replay because it answers the older request.
void RoomConnection::FailRedirect(ConnectionHandler& handler, const std::string& reason) {
    const bool newRoom = redirect_.newRoom;
    EndRedirect();
    ReportUnreachable(handler, newRoom, reason);
    ReplayHeldBack(handler);
}

void RoomConnection::ReportUnreachable(ConnectionHandler& handler, bool newRoom,
                                       const std::string& reason) {
    // Stands in for the answer the redirected request never got, in the form that fits a create or
    // a join. It goes straight to the handler, so inFlight_ is not touched.
    if (newRoom) {
        handler.OnServerMessage(ServerError{ErrorCode::Unavailable, 0, reason});
    } else {
        handler.OnServerMessage(JoinFailed{reason});
    }
}

// --- clock ----------------------------------------------------------------------------------

void RoomConnection::SendPingIfDue() {
    // During a redirect a ping would wait in held_ and leave with an old time, giving a needlessly
    // loose bound.
    if (!greeted_ || closing_ || link_ == nullptr || redirect_.link != nullptr) return;
    const std::int64_t now = LocalNowUs();
    if (now < nextPingUs_) return;
    Send(Ping{static_cast<std::uint64_t>(now)});
    nextPingUs_ = now + (pongs_ < kFirstPings ? kFirstPingIntervalUs : kPingIntervalUs);
}

std::int64_t RoomConnection::LocalNowUs() const {
    return SteadyMicros();
}

// Gives 0 until the clock is synced, so 0 means unknown.
std::int64_t RoomConnection::ServerNowUs() const {
    return clock_.Synced() ? clock_.ServerTimeUs(LocalNowUs()) : 0;
}

std::uint32_t RoomConnection::SendTimeMs() const {
    // Keeps the low 32 bits, which wrap after about 49.7 days: 4,294,967,301 ms is sent as 5.
    // UnwrapServerMs restores the full value by comparing with the current server time.
    return static_cast<std::uint32_t>(ServerNowUs() / 1000);
}

std::int64_t RoomConnection::UnwrapServerMs(std::uint32_t stampMs) const {
    return ClockSync::UnwrapMs(stampMs, ServerNowUs() / 1000);
}

int RoomConnection::SocketFd() const {
    return connector_ ? connector_->WaitHandle() : -1;
}

std::uint32_t RoomConnection::BytesSent() const {
    return connector_ ? connector_->BytesSent() : 0;
}

std::uint32_t RoomConnection::BytesReceived() const {
    return connector_ ? connector_->BytesReceived() : 0;
}

}  // namespace korvex::net
