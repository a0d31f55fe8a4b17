/*
 * Runs the game's side of a room server: it connects, joins and leaves rooms, makes networked
 * objects and carries their messages and states. ServiceFrame drives it: the connection feeds what
 * arrived to OnServerMessage, whose handlers update the room's record and call the listener, and
 * then the states of this player's objects go out. state_ decides which requests and messages are
 * taken, and roomRequests_ counts unanswered room requests so that only the reply to the latest
 * one moves the state. views_ maps view IDs to the objects MakeObject built, and ClearRoom
 * destroys them along with the rest of the room's record.
 */
#include "net/client/RoomClient.h"

#include <cmath>

#include "core/scene/Scene.h"
#include "net/protocol/ItemCodec.h"
#include "net/protocol/NetText.h"

namespace korvex::net {

namespace {

constexpr const char* kLoopback = "127.0.0.1";

// Instantiate uses these to refuse NaN and infinity before an object is built here or announced to
// the others.
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

// connection_ is built from settings_, not from the parameter, which has been moved from by then.
// Members are initialised in declaration order, so settings_ has to be declared ahead of
// connection_.
RoomClient::RoomClient(Scene& scene, RoomClientSettings settings)
    : scene_(scene), settings_(std::move(settings)), connection_(settings_.connection) {
    scene_.AddFrameService(*this);
}

// The scene must outlive this client, because the client takes itself off the scene's frame
// services here.
RoomClient::~RoomClient() {
    scene_.RemoveFrameService(*this);
}

// Hosting and joining games both come here for the address, so without a configured server they
// meet at the same loopback port.
ServerAddress RoomClient::Address() const {
    return settings_.server ? *settings_.server : ServerAddress{kLoopback, settings_.localPort};
}

void RoomClient::Note(const std::string& line) {
    scene_.GetLog().Info("room service: " + line);
}

// Registering a name again replaces its template. Only the name travels to the other players, so
// each game has to register it before such an object arrives.
void RoomClient::RegisterTemplate(const std::string& name, Template objectTemplate) {
    templates_[name] = std::move(objectTemplate);
}

// --- connection -----------------------------------------------------------------------------

Result<void> RoomClient::Connect(const std::string& gameVersion, const std::string& playerName) {
    // A connection still closing may go on doing so beside the new one.
    if (state_ != RoomServiceState::Disconnected && state_ != RoomServiceState::Disconnecting)
        return Fail("already connected");
    if (!IsValidName(gameVersion, kMaxGameVersionBytes))
        return Fail("the game version must be 1 to 32 printable characters");
    // A server already hosted is kept over a disconnect and used again by the next Connect, so the
    // starter is not run twice.
    if (!settings_.server && !hosted_ && settings_.hostLocally) {
        // The first local game to go online hosts the server; the others find the port taken
        // and join it.
        Result<std::unique_ptr<LocalServer>> server = settings_.hostLocally(
            settings_.localPort, [this](const std::string& line) { Note("server: " + line); });
        // A failed start is not reported as an error: the port may belong to another game's
        // server, and the connection below goes to that same address.
        if (server) {
            hosted_ = std::move(*server);
            Note("hosting a room server on " + Address().ToString());
        }
    }
    Result<void> connecting =
        connection_.Connect(Address(), gameVersion, CleanText(playerName, kMaxRawPlayerNameBytes));
    if (!connecting) return connecting;
    // The hosted server's clock is the local steady clock minus its start, so the offset is
    // exactly the negated start: a start of 5,000,000 us puts local 7,000,000 at server time
    // 2,000,000.
    if (hosted_) connection_.SetExactClockOffset(-hosted_->ClockStartUs());
    state_ = RoomServiceState::Connecting;
    // Replies owed by an earlier connection will not come on this one; a count left over would
    // make LatestRoomReply pass over the first real reply.
    roomRequests_ = 0;
    failureReported_ = false;
    return Ok();
}

void RoomClient::Disconnect() {
    switch (state_) {
        case RoomServiceState::Disconnected:
        case RoomServiceState::Disconnecting:
            return;
        case RoomServiceState::Connecting:
            // No closing is awaited from a server that never answered, so the state goes straight
            // to Disconnected. The listener is told through a deferred notice, not from inside the
            // caller's own call.
            if (!connection_.IsLinked()) {
                // Nothing to tell a server that never answered.
                connection_.Abandon();
                state_ = RoomServiceState::Disconnected;
                Defer([this] {
                    if (listener_ != nullptr) listener_->OnDisconnected("disconnected");
                });
                return;
            }
            break;
        // A join still under way is withdrawn too, since the server may already have given this
        // player a place.
        case RoomServiceState::InRoom:
        case RoomServiceState::Joining:
            connection_.Send(net::LeaveRoom{});
            break;
        default:
            break;
    }
    ClearRoom();
    connection_.Disconnect();
    // The state stays here until OnConnectionClosed makes it Disconnected and tells the listener.
    state_ = RoomServiceState::Disconnecting;
}

void RoomClient::OnConnectionClosed(const std::string& reason, bool greeted) {
    ClearRoom();
    state_ = RoomServiceState::Disconnected;
    // OnError has already told the listener about this failure, so the closing that follows it
    // stays silent.
    if (failureReported_) return;
    if (listener_ == nullptr) return;
    // A connection that got as far as the greeting was lost; one that did not was never made.
    // State and room are settled before either call, so the listener can connect again from inside
    // it.
    if (greeted) {
        listener_->OnDisconnected(reason);
    } else {
        listener_->OnConnectionFailed(reason);
    }
}

// --- rooms ----------------------------------------------------------------------------------

Result<void> RoomClient::JoinRandomRoom() {
    if (state_ == RoomServiceState::InRoom) return Fail("already in a room");
    // A new request may overtake a leave or a join that is still unanswered; counting requests is
    // what keeps their late replies from being taken for this one's.
    if (state_ != RoomServiceState::ConnectedToMaster && state_ != RoomServiceState::Leaving &&
        state_ != RoomServiceState::Joining)
        return Fail("not connected");
    connection_.Send(JoinRandom{});
    ++roomRequests_;
    state_ = RoomServiceState::Joining;
    return Ok();
}

Result<void> RoomClient::CreateRoom(const RoomOptions& options) {
    if (state_ == RoomServiceState::InRoom) return Fail("already in a room");
    if (state_ != RoomServiceState::ConnectedToMaster && state_ != RoomServiceState::Leaving &&
        state_ != RoomServiceState::Joining)
        return Fail("not connected");
    // The range is checked before the limit is narrowed to a single byte for the message, where a
    // larger number would wrap.
    if (options.maxPlayers < 1 || options.maxPlayers > kMaxPlayersPerRoom)
        return Fail("a room holds 1 to " + std::to_string(kMaxPlayersPerRoom) + " players");
    connection_.Send(net::CreateRoom{static_cast<std::uint8_t>(options.maxPlayers), options.visible,
                                     options.open});
    ++roomRequests_;
    state_ = RoomServiceState::Joining;
    return Ok();
}

// The room is gone locally at once, objects included, without waiting for the server. The LeftRoom
// reply only brings the state back to ConnectedToMaster, and a new join may be sent before it.
void RoomClient::LeaveRoom() {
    if (state_ != RoomServiceState::InRoom && state_ != RoomServiceState::Joining) return;
    connection_.Send(net::LeaveRoom{});
    ++roomRequests_;
    ClearRoom();
    state_ = RoomServiceState::Leaving;
}

// Counts one reply off, so it must run exactly once for each reply to a room request; callers test
// it first so that short-circuiting cannot skip it. Join, leave, join makes 3 requests: the first
// Joined leaves 2, LeftRoom leaves 1, and only the second Joined reaches 0 and is acted on.
bool RoomClient::LatestRoomReply() {
    if (roomRequests_ > 0) --roomRequests_;
    return roomRequests_ == 0;
}

// Harmless to repeat: a second call finds no views left. roomRequests_ is left alone on purpose,
// as replies to requests already sent may still be on their way.
void RoomClient::ClearRoom() {
    for (auto& [id, view] : views_) {
        if (NetworkView* v = view.Get()) scene_.Destroy(&v->Object());
    }
    views_.clear();
    players_.clear();
    roomName_.clear();
    localNumber_ = 0;
    masterNumber_ = 0;
    viewsUsed_ = 0;
    bufferedSent_ = 0;
}

std::vector<RoomPlayer> RoomClient::Players() const {
    std::vector<RoomPlayer> out;
    for (const auto& [number, name] : players_)
        out.push_back(PlayerInfoOf(number));
    return out;
}

// A number not in the list gives an empty name rather than a failure.
RoomPlayer RoomClient::PlayerInfoOf(int number) const {
    auto it = players_.find(number);
    return RoomPlayer{number, it != players_.end() ? it->second : std::string(),
                      number == masterNumber_, number == localNumber_};
}

double RoomClient::RoomTime() const {
    return static_cast<double>(connection_.ServerNowUs()) / 1e6;
}

NetworkView* RoomClient::FindView(int viewId) const {
    // Scene views are not in views_, so their IDs are looked up by searching the scene's
    // components on each call. Other IDs come from the map, where the handle may be empty because
    // the object has since gone.
    if (viewId >= 1 && viewId <= NetworkView::kMaxSceneViewId) {
        for (NetworkView* v : scene_.FindComponents<NetworkView>(true)) {
            if (v->sceneViewId == viewId) return v;
        }
        return nullptr;
    }
    auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : it->second.Get();
}

// --- objects and messages -------------------------------------------------------------------

SceneObject* RoomClient::MakeObject(const std::string& templateName, const Template& t,
                                    const Vec3& position, const Quat& rotation, int viewId,
                                    int owner, bool mine, int group) {
    // One build: the view has its identity before any component of the template is created.
    scene_.BeginBuild();
    SceneObject& root = scene_.Instantiate(t, position, rotation);
    auto* view = root.GetComponent<NetworkView>();
    // A template without a view of its own still gets one, so any registered template can be
    // networked.
    if (view == nullptr) view = &root.AddComponent<NetworkView>();
    // Clears a scene ID the template may carry; otherwise FindView's scene search could take this
    // object for a scene view.
    view->sceneViewId = 0;
    view->AssignNetworkIdentity(viewId, owner, mine, templateName, group);
    scene_.EndBuild();
    views_[viewId] = Handle<NetworkView>(view);
    return &root;
}

Result<SceneObject*> RoomClient::Instantiate(const std::string& templateName, const Vec3& position,
                                             const Quat& rotation, int group) {
    if (state_ != RoomServiceState::InRoom) return Fail("not in a room");
    auto it = templates_.find(templateName);
    if (it == templates_.end())
        return Fail("no template is registered as \"" + templateName + "\"");
    if (!IsValidName(templateName, kMaxNameBytes))
        return Fail("a template name is 1 to 32 printable characters");
    if (group < 0 || group > 255) return Fail("interest groups are 0 to 255");
    if (!Finite(position) || !Finite(rotation))
        return Fail("the position or rotation is not finite");
    // IDs run upward from firstViewId_ and are not handed back when an object is destroyed, only
    // when a room is cleared or joined. With a first ID of 5000 and a count of 100, 5099 is the
    // last and the next call fails. The checks above come first, so a refused call uses up no ID.
    if (viewsUsed_ >= viewCount_)
        return Fail("at most " + std::to_string(viewCount_) + " networked objects per player");
    const int viewId = static_cast<int>(firstViewId_) + viewsUsed_++;
    // The object exists here at once and is marked as this player's own; the server is told
    // afterwards, and no answer is awaited.
    SceneObject* object =
        MakeObject(templateName, it->second, position, rotation, viewId, localNumber_, true, group);
    connection_.Send(
        InstantiateRequest{static_cast<std::uint32_t>(viewId),
                           {templateName, position, rotation, static_cast<std::uint8_t>(group),
                            connection_.SendTimeMs()}});
    return object;
}

Result<void> RoomClient::SendRoomMessage(NetworkView& view, const std::string& name,
                                         MessageTarget target, std::vector<NetValue> args) {
    if (state_ != RoomServiceState::InRoom) return Fail("not in a room");
    if (!IsValidName(name, kMaxNameBytes))
        return Fail("a message name is 1 to 32 printable characters");
    const int viewId = view.ViewId();
    // Any player may send through a scene view. An object's view must be the very one registered
    // under its ID in this room, which rules out leftovers from an earlier room, and must belong
    // to this player.
    if (view.IsSceneView()) {
        if (viewId < 1 || viewId > NetworkView::kMaxSceneViewId)
            return Fail("scene view IDs are 1 to 999");
    } else if (FindView(viewId) != &view) {
        return Fail("the view is not one of this room's");
    } else if (!view.IsMine()) {
        return Fail("only its owner sends through an object's view");
    }
    const bool buffered = target == MessageTarget::AllBuffered;
    if (buffered && bufferedSent_ >= kBufferedPerPlayer)
        return Fail("at most " + std::to_string(kBufferedPerPlayer) +
                    " buffered messages per player");
    // items_ is scratch space shared with SendStates, so it has to be emptied before each
    // encoding.
    items_.clear();
    Result<void> encoded = EncodeItems(args, kMaxArgs, kMaxArgsBytes, items_);
    if (!encoded) return Fail(name + ": " + encoded.error());
    connection_.Send(RoomMessageRequest{static_cast<std::uint32_t>(viewId), name, buffered,
                                        connection_.SendTimeMs(), ItemBlock{items_}});
    // Counted only once the message has encoded and gone out, so a refused one costs no allowance;
    // OnError gives one back when the server's buffer is full.
    if (buffered) ++bufferedSent_;
    return Ok();
}

void RoomClient::SendStates() {
    if (state_ != RoomServiceState::InRoom) return;
    const std::int64_t now = connection_.LocalNowUs();
    if (now < nextSendUs_) return;
    // The next turn is set from now rather than from the turn that was due, so a long frame is not
    // followed by a burst of catching up. At 20 sends a second, a pass at 1,000,000 us makes the
    // next due at 1,050,000.
    nextSendUs_ = now + 1'000'000 / sendRate_;
    // One stamp serves the whole pass, so all the objects' states carry the same time.
    const std::uint32_t sendTime = connection_.SendTimeMs();
    for (auto& [id, handle] : views_) {
        NetworkView* view = handle.Get();
        if (view == nullptr || !view->IsMine()) continue;
        StateStream stream = StateStream::ForWriting();
        MessageInfo info{localNumber_, connection_.UnwrapServerMs(sendTime), view};
        // A view that wrote nothing costs no message.
        if (!view->ServeStream(stream, info) || stream.Count() == 0) continue;
        items_.clear();
        Result<void> encoded = EncodeItems(stream.Items(), kMaxStateItems, kMaxStateBytes, items_);
        // A state that does not fit the limits is logged and skipped, and the remaining views
        // still send theirs.
        if (!encoded) {
            Note("state of view " + std::to_string(id) + " not sent: " + encoded.error());
            continue;
        }
        connection_.Send(StateUpdate{static_cast<std::uint32_t>(id), sendTime, ItemBlock{items_}});
    }
}

// --- the frame ------------------------------------------------------------------------------

void RoomClient::ServiceFrame() {
    // The list is moved out before it runs, so a notice that defers another adds it to a fresh
    // list for the next frame instead of growing the one being walked.
    for (auto notices = std::move(deferred_); auto& notice : notices)
        notice();
    // The hosted server goes first so that its answers can be read by the connection in this same
    // frame.
    if (hosted_) hosted_->Service();
    connection_.Service(*this);
    SendStates();
    connection_.Flush();
    // The hosted server takes in this frame's messages at once.
    if (hosted_) hosted_->Service();
}

void RoomClient::OnServerMessage(const ServerMessage& message) {
    // std::visit needs an overload for each message type, so a type added to ServerMessage has to
    // be given one here, even an empty one.
    struct Visitor {
        RoomClient& c;
        void operator()(const Welcome& m) {
            // The rate is taken from every greeting, but only one that arrives while Connecting
            // moves the state and tells the listener.
            c.sendRate_ = m.sendRate;
            if (c.state_ != RoomServiceState::Connecting) return;
            c.state_ = RoomServiceState::ConnectedToMaster;
            if (c.listener_ != nullptr) c.listener_->OnConnectedToMaster();
        }
        void operator()(const JoinFailed& m) {
            if (!c.LatestRoomReply() || c.state_ != RoomServiceState::Joining) return;
            c.state_ = RoomServiceState::ConnectedToMaster;
            if (c.listener_ != nullptr) c.listener_->OnJoinRandomFailed(m.reason);
        }
        void operator()(const Joined& m) { c.OnJoined(m); }
        void operator()(const PlayerJoined& m) {
            if (c.state_ == RoomServiceState::InRoom) c.players_[m.player.number] = m.player.name;
        }
        void operator()(const PlayerLeft& m) { c.OnPlayerLeft(m); }
        void operator()(const MasterChanged& m) {
            if (c.state_ != RoomServiceState::InRoom) return;
            c.masterNumber_ = m.number;
            if (c.listener_ != nullptr)
                c.listener_->OnMasterClientChanged(c.PlayerInfoOf(m.number));
        }
        void operator()(const Instantiated& m) { c.OnInstantiated(m); }
        void operator()(const RoomMessageRelay& m) { c.OnRelay(m); }
        void operator()(const StateBundle& m) { c.OnBundle(m); }
        void operator()(const Pong&) {}
        void operator()(const LeftRoom&) {
            if (c.LatestRoomReply() && c.state_ == RoomServiceState::Leaving)
                c.state_ = RoomServiceState::ConnectedToMaster;
        }
        void operator()(const ServerError& m) { c.OnError(m); }
        void operator()(const Redirect&) {}  // the connection follows it
    };
    std::visit(Visitor{*this}, message);
}

// A reply overtaken by a later leave or join is dropped here, before any of the room's record is
// touched.
void RoomClient::OnJoined(const Joined& m) {
    if (!LatestRoomReply() || state_ != RoomServiceState::Joining) return;
    roomName_ = m.roomName;
    localNumber_ = m.localNumber;
    masterNumber_ = m.masterNumber;
    players_.clear();
    for (const PlayerInfo& p : m.players)
        players_[p.number] = p.name;
    firstViewId_ = m.firstViewId;
    viewCount_ = m.viewCount;
    viewsUsed_ = 0;
    bufferedSent_ = 0;
    sendRate_ = connection_.Greeting().sendRate;  // the room's server, after a redirect
    // Makes the first states due at once instead of waiting out an interval left from an earlier
    // room.
    nextSendUs_ = connection_.LocalNowUs();
    // Set before the listener is called, so it can create its objects from inside OnJoinedRoom.
    state_ = RoomServiceState::InRoom;
    if (listener_ != nullptr) listener_->OnJoinedRoom();
}

void RoomClient::OnPlayerLeft(const PlayerLeft& m) {
    if (state_ != RoomServiceState::InRoom) return;
    for (auto it = views_.begin(); it != views_.end();) {
        NetworkView* v = it->second.Get();
        // Entries whose object has already gone are cleared out on the same walk, whoever owned
        // them.
        if (v == nullptr || v->OwnerNumber() == m.number) {
            if (v != nullptr) scene_.Destroy(&v->Object());
            it = views_.erase(it);
        } else {
            ++it;
        }
    }
    // Taken before the erase, after which the name would come back empty.
    const RoomPlayer player = PlayerInfoOf(m.number);
    players_.erase(m.number);
    if (listener_ != nullptr) listener_->OnPlayerLeft(player);
}

void RoomClient::OnInstantiated(const Instantiated& m) {
    if (state_ != RoomServiceState::InRoom) return;
    const ObjectSpawn& spawn = m.spawn;
    auto it = templates_.find(spawn.templateName);
    // Without the template no view is registered, so later messages and states for this ID find
    // nothing and are dropped as well.
    if (it == templates_.end()) {
        Note("player " + std::to_string(m.owner) + " made an object from template \"" +
             spawn.templateName + "\", which this game does not have");
        return;
    }
    MakeObject(spawn.templateName, it->second, spawn.position, spawn.rotation,
               static_cast<int>(m.viewId), m.owner, false, spawn.group);
}

void RoomClient::OnRelay(const RoomMessageRelay& m) {
    if (state_ != RoomServiceState::InRoom) return;
    NetworkView* view = FindView(static_cast<int>(m.viewId));
    if (view == nullptr) return;  // its object is gone
    RoomMessage message;
    message.name = m.name;
    DecodeItems(m.args, message.args);
    // The stamp arrives as 32 bits of milliseconds and is widened to the full server time before
    // the receiver sees it.
    message.info = MessageInfo{m.sender, connection_.UnwrapServerMs(m.sendTime), view};
    view->DeliverRoomMessage(message);
}

void RoomClient::OnBundle(const StateBundle& m) {
    if (state_ != RoomServiceState::InRoom) return;
    for (const StateEntry& e : m.entries) {
        // Looks only in views_, so scene views take no states this way.
        auto it = views_.find(static_cast<int>(e.viewId));
        if (it == views_.end()) continue;  // not made here yet, or gone
        NetworkView* view = it->second.Get();
        // This player's own objects are never overwritten from the network; their state starts
        // here.
        if (view == nullptr || view->IsMine()) continue;
        DecodeItems(e.items, values_);
        StateStream stream = StateStream::ForReading(std::move(values_));
        view->ServeStream(
            stream, MessageInfo{view->OwnerNumber(), connection_.UnwrapServerMs(e.sendTime), view});
        // Takes the vector back from the stream so that its storage can serve the next entry.
        values_ = stream.TakeItems();
    }
}

void RoomClient::OnError(const ServerError& m) {
    switch (m.code) {
        case ErrorCode::ServerFull:
        case ErrorCode::Unavailable:
            // No room could be had: as far as the game goes, it could not get online.
            if (!LatestRoomReply()) return;
            // Set before disconnecting, so that the closing which follows is not reported to the
            // listener a second time.
            failureReported_ = true;
            ClearRoom();
            connection_.Disconnect();
            state_ = RoomServiceState::Disconnecting;
            if (listener_ != nullptr) listener_->OnConnectionFailed(m.reason);
            return;
        case ErrorCode::BufferFull:
            // The server did not keep the message, so the allowance SendRoomMessage counted for it
            // is returned, never going below zero.
            if (bufferedSent_ > 0) --bufferedSent_;
            Note(m.reason);
            return;
        default:
            return;  // the closing follows with this reason
    }
}

}  // namespace korvex::net
