#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/network/NetworkView.h"
#include "core/network/RoomService.h"
#include "core/network/ServerAddress.h"
#include "core/scene/FrameService.h"
#include "core/scene/Handle.h"
#include "net/client/RoomClientSettings.h"
#include "net/client/RoomConnection.h"

namespace korvex {
class Scene;
}

namespace korvex::net {

// The room service for a scene, on a room server. It is a frame service of its scene: each frame,
// before input, it services a server it hosts, takes in what the server sent (and calls the
// listener, the views' receivers and observers), sends the owned objects' state when due, and
// flushes. Everything runs on the main thread.
class RoomClient : public RoomService, public FrameService, private ConnectionHandler {
public:
    explicit RoomClient(Scene& scene, RoomClientSettings settings = {});
    ~RoomClient() override;
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    // RoomService
    void SetListener(RoomServiceListener* listener) override { listener_ = listener; }
    void RegisterTemplate(const std::string& name, Template objectTemplate) override;
    Result<void> Connect(const std::string& gameVersion, const std::string& playerName) override;
    Result<void> JoinRandomRoom() override;
    Result<void> CreateRoom(const RoomOptions& options = {}) override;
    void LeaveRoom() override;
    void Disconnect() override;
    Result<SceneObject*> Instantiate(const std::string& templateName, const Vec3& position,
                                     const Quat& rotation, int group = 0) override;
    Result<void> SendRoomMessage(NetworkView& view, const std::string& name, MessageTarget target,
                                 std::vector<NetValue> args) override;
    RoomServiceState State() const override { return state_; }
    int LocalPlayerNumber() const override { return localNumber_; }
    int MasterClientNumber() const override { return masterNumber_; }
    std::vector<RoomPlayer> Players() const override;
    std::string RoomName() const override { return roomName_; }
    double RoomTime() const override;
    int SendRate() const override { return sendRate_; }
    NetworkView* FindView(int viewId) const override;

    // FrameService
    void ServiceFrame() override;

    // The server this game started for itself, if it did.
    LocalServer* HostedServer() const { return hosted_.get(); }
    // Where it connects (or would).
    ServerAddress Address() const;
    // Its traffic (BytesSent, BytesReceived), for measurements.
    const RoomConnection& Connection() const { return connection_; }

private:
    void OnServerMessage(const ServerMessage& message) override;
    void OnConnectionClosed(const std::string& reason, bool greeted) override;

    void OnJoined(const Joined& m);
    void OnInstantiated(const Instantiated& m);
    void OnRelay(const RoomMessageRelay& m);
    void OnBundle(const StateBundle& m);
    void OnPlayerLeft(const PlayerLeft& m);
    void OnError(const ServerError& m);
    // A reply to a join, create or leave; true when it answers the latest such request.
    bool LatestRoomReply();

    SceneObject* MakeObject(const std::string& templateName, const Template& t,
                            const Vec3& position, const Quat& rotation, int viewId, int owner,
                            bool mine, int group);
    void SendStates();
    void ClearRoom();
    void Defer(std::function<void()> notice) { deferred_.push_back(std::move(notice)); }
    void Note(const std::string& line);
    RoomPlayer PlayerInfoOf(int number) const;

    Scene& scene_;
    RoomClientSettings settings_;
    RoomServiceListener* listener_ = nullptr;
    std::unordered_map<std::string, Template> templates_;
    RoomConnection connection_;
    std::unique_ptr<LocalServer> hosted_;
    RoomServiceState state_ = RoomServiceState::Disconnected;
    int roomRequests_ = 0;          // join, create and leave requests without their reply
    bool failureReported_ = false;  // the closing that follows needs no notice of its own

    std::string roomName_;
    int localNumber_ = 0;
    int masterNumber_ = 0;
    std::map<int, std::string> players_;  // number -> name
    std::uint32_t firstViewId_ = 0;
    int viewCount_ = 0;
    int viewsUsed_ = 0;
    int bufferedSent_ = 0;
    std::map<int, Handle<NetworkView>> views_;  // the room's networked objects here

    int sendRate_ = 20;
    std::int64_t nextSendUs_ = 0;
    std::vector<std::uint8_t> items_;
    std::vector<NetValue> values_;
    std::vector<std::function<void()>> deferred_;
};

}  // namespace korvex::net
