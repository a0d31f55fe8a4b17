#pragma once

#include <string>
#include <vector>

#include "core/network/MessageInfo.h"
#include "core/network/NetworkView.h"
#include "core/network/RoomMessageReceiver.h"
#include "core/network/RoomServiceListener.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/scene/Template.h"

namespace korvex {

class GridManager;
class PlayerController;
class RoomService;

// The connection manager: connects to the room service, joins a random room or creates one,
// starts the online match on joining, makes the local car on every game of the room and
// registers it with everyone (RPC_AddGameData, which it also handles for every car). The room
// service's notices come here.
class NetworkManager : public Behaviour, public RoomServiceListener, public RoomMessageReceiver {
public:
    static constexpr InstanceSlot<NetworkManager> Instance{};

    // The game has one scene, at build index 0: its game version is "1.0".
    static constexpr int kSceneBuildIndex = 0;
    static constexpr int kMaxPlayersPerRoom = 40;

    // Set by the scene: its own view (a scene view, the same ID on every game), the grid to
    // hand the local car to, and the online car templates by car index (registered with the
    // room service as "0", "1", ...).
    Handle<NetworkView> view;
    Handle<GridManager> gridPlayer;
    std::vector<Template> onlineCars;
    const std::string connectingToServerText = "Connecting to Server...";
    const std::string connectionFailed = "Connecting Failed... Try Again Later";

    static std::string GameVersion();

    void OnCreate() override;
    void OnDestroy() override;

    // The home screen's online button.
    void ConnectToServer();
    void PlayOnlineMatch();
    // The connection panel's failure button: back to the home screen.
    void OnClickConnectionFail();

    // The registration of a car: the sender's car enters the match lists and is painted.
    void RPC_AddGameData(int playerID, int colorIndex, const MessageInfo& info);

    // RoomServiceListener
    void OnConnectedToMaster() override;
    void OnJoinRandomFailed(const std::string& reason) override;
    void OnConnectionFailed(const std::string& reason) override;
    void OnJoinedRoom() override;
    void OnPlayerLeft(const RoomPlayer& player) override;
    void OnDisconnected(const std::string& reason) override;

    // RoomMessageReceiver
    void OnRoomMessage(const RoomMessage& message) override;

    // The car this game made in the room it is in (null outside a room).
    PlayerController* LocalCar() const { return localCar_.Get(); }

private:
    RoomService* Room() const;
    void ShowConnectionFailure();

    Handle<PlayerController> localCar_;
};

}  // namespace korvex
