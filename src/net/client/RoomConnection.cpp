#include "net/client/RoomConnection.h"

#include "net/protocol/MessageCodec.h"
#include "net/transport/Enet.h"

namespace korvex::net {

namespace {

// Reliable messages share packets up to this size, so a packet fits one datagram.
constexpr std::size_t kReliableBatchBytes = 1200;
// The first pings come quickly to settle the clock, then rarely.
constexpr std::int64_t kFirstPingIntervalUs = 100'000;
constexpr std::int64_t kPingIntervalUs = 2'000'000;
constexpr int kFirstPings = 5;

}  // namespace

RoomConnection::RoomConnection(ConnectionSettings settings) : settings_(settings) {}

RoomConnection::~RoomConnection() {
    if (peer_ != nullptr) {
        // Tell the server at once rather than let it time the connection out.
        enet_peer_disconnect_now(peer_, 0);
    }
    if (host_ != nullptr) enet_host_destroy(host_);
}

Result<void> RoomConnection::Connect(const ServerAddress& address, std::string gameVersion,
                                     std::string playerName) {
    // A connection that is closing winds down on its own; its end is no longer reported.
    if (peer_ != nullptr && !closing_) return Fail("already connected or connecting");
    Result<ENetAddress> target = ResolveAddress(address);
    if (!target) return target.failure();
    if (host_ == nullptr) {
        // Two peers: a new connection may start while the last one still winds down.
        host_ = enet_host_create(nullptr, 2, kChannelCount, 0, 0);
        if (host_ == nullptr) return Fail("cannot open a UDP socket");
        host_->maximumPacketSize = 64 * 1024;
    }
    peer_ = enet_host_connect(host_, &*target, kChannelCount, kConnectMagic);
    if (peer_ == nullptr) return Fail("no connection slot free");
    const auto timeout = static_cast<enet_uint32>(settings_.timeoutMs);
    enet_peer_timeout(peer_, 0, timeout, timeout);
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
    enet_host_flush(host_);
    return Ok();
}

void RoomConnection::Disconnect() {
    if (peer_ == nullptr || closing_) return;
    FlushReliable();
    closing_ = true;
    enet_peer_disconnect_later(peer_, 0);
    enet_host_flush(host_);
}

void RoomConnection::Abandon() {
    if (peer_ == nullptr) return;
    enet_peer_reset(peer_);
    Reset();
}

void RoomConnection::Reset() {
    peer_ = nullptr;
    linked_ = false;
    greeted_ = false;
    closing_ = false;
    reliable_.clear();
}

void RoomConnection::Send(const ClientMessage& message) {
    if (peer_ == nullptr || closing_) return;
    if (std::holds_alternative<StateUpdate>(message)) {
        BeginPacket(scratch_);
        AppendMessage(scratch_, message);
        SendPacket(*peer_, kStreamChannel, scratch_, false);
        return;
    }
    scratch_.clear();
    AppendMessage(scratch_, message);
    if (!reliable_.empty() && reliable_.size() + scratch_.size() > kReliableBatchBytes)
        FlushReliable();
    if (reliable_.empty()) reliable_.push_back(kProtocolVersion);
    reliable_.insert(reliable_.end(), scratch_.begin(), scratch_.end());
}

void RoomConnection::SendRaw(std::span<const std::uint8_t> packet, Channel channel, bool reliable) {
    if (peer_ == nullptr) return;
    FlushReliable();
    SendPacket(*peer_, channel, packet, reliable);
}

void RoomConnection::FlushReliable() {
    if (reliable_.empty() || peer_ == nullptr) return;
    SendPacket(*peer_, kControlChannel, reliable_, true);
    reliable_.clear();
}

void RoomConnection::Flush() {
    if (host_ == nullptr) return;
    FlushReliable();
    enet_host_flush(host_);
}

void RoomConnection::Service(ConnectionHandler& handler) {
    if (host_ == nullptr) return;
    ENetEvent event;
    while (host_ != nullptr && enet_host_service(host_, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (event.peer != peer_) break;
                linked_ = true;
                Send(Hello{gameVersion_, playerName_});
                Flush();
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (event.peer == peer_ && !closing_)
                    HandlePacket({event.packet->data, event.packet->dataLength}, handler);
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT: {
                if (event.peer != peer_) break;
                const char* coded = DescribeError(static_cast<ErrorCode>(event.data));
                HandleClosed(handler, coded != nullptr ? std::string(coded)
                                      : !linked_
                                          ? "could not reach the server at " + address_.ToString()
                                      : closing_ ? "disconnected"
                                                 : "lost the connection to the server");
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    SendPingIfDue();
    Flush();
}

void RoomConnection::HandleClosed(ConnectionHandler& handler, const std::string& fallback) {
    const bool greeted = greeted_;
    const std::string reason = closeReason_.empty() ? fallback : closeReason_;
    Reset();
    handler.OnConnectionClosed(reason, greeted);
}

void RoomConnection::HandlePacket(std::span<const std::uint8_t> bytes, ConnectionHandler& handler) {
    const std::int64_t now = LocalNowUs();
    Result<std::vector<ServerMessage>> messages = DecodeServerPacket(bytes);
    if (!messages) {
        closeReason_ = "the server sent a broken packet (" + messages.error() + ")";
        Disconnect();
        return;
    }
    for (const ServerMessage& m : *messages) {
        if (const auto* pong = std::get_if<Pong>(&m)) {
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
        if (peer_ == nullptr) return;  // the handler dropped the connection
        handler.OnServerMessage(m);
        if (peer_ == nullptr) return;
    }
}

void RoomConnection::SendPingIfDue() {
    if (!greeted_ || closing_ || peer_ == nullptr) return;
    const std::int64_t now = LocalNowUs();
    if (now < nextPingUs_) return;
    Send(Ping{static_cast<std::uint64_t>(now)});
    nextPingUs_ = now + (pongs_ < kFirstPings ? kFirstPingIntervalUs : kPingIntervalUs);
}

std::int64_t RoomConnection::LocalNowUs() const {
    return SteadyMicros();
}

std::int64_t RoomConnection::ServerNowUs() const {
    return clock_.Synced() ? clock_.ServerTimeUs(LocalNowUs()) : 0;
}

std::uint32_t RoomConnection::SendTimeMs() const {
    return static_cast<std::uint32_t>(ServerNowUs() / 1000);
}

std::int64_t RoomConnection::UnwrapServerMs(std::uint32_t stampMs) const {
    return ClockSync::UnwrapMs(stampMs, ServerNowUs() / 1000);
}

int RoomConnection::SocketFd() const {
    return host_ != nullptr ? static_cast<int>(host_->socket) : -1;
}

std::uint32_t RoomConnection::BytesSent() const {
    return host_ != nullptr ? host_->totalSentData : 0;
}

std::uint32_t RoomConnection::BytesReceived() const {
    return host_ != nullptr ? host_->totalReceivedData : 0;
}

}  // namespace korvex::net
