/*
 * Takes one game into an online match through a chain of room service callbacks: ConnectToServer
 * opens the connection, OnConnectedToMaster asks for a random room, OnJoinRandomFailed creates one
 * instead, and OnJoinedRoom starts the match and makes the local car. The car's registration is
 * sent out as a message and comes back through OnRoomMessage, so local and remote cars enter the
 * match lists by the same path. The room service, UI, match and profile objects are looked up at
 * each use and checked for null, so an absent one skips only the steps that need it.
 */
#include "online/NetworkManager.h"

#include <algorithm>

#include "arena/GridManager.h"
#include "core/network/RoomService.h"
#include "core/render/Material.h"
#include "core/scene/Scene.h"
#include "driving/PlayerController.h"
#include "match/GameManager.h"
#include "match/UIManager.h"
#include "profile/CarPaint.h"
#include "profile/DataManager.h"

namespace korvex {

namespace {

// OnJoinedRoom sends under this name and OnRoomMessage compares against it. A message with another
// name is dropped without a log line, so games that disagree on it would not see each other's
// cars.
constexpr const char* kRegistration = "RPC_AddGameData";

// A handle that resolves to no object makes this a no-op, so callers pass UI handles unchecked.
void SetActive(const Handle<SceneObject>& h, bool active) {
    if (SceneObject* o = h.Get()) o->SetActive(active);
}

void SetStatus(UIManager& ui, const std::string& text) {
    if (Text* t = ui.txt_ConnectionStatus.Get()) t->text = text;
}

}  // namespace

std::string NetworkManager::GameVersion() {
    return "1." + std::to_string(kSceneBuildIndex);
}

RoomService* NetworkManager::Room() const {
    return GetScene().FindService<RoomService>();
}

void NetworkManager::OnCreate() {
    PublishInstance(this);
    RoomService* room = Room();
    if (room == nullptr) return;
    room->SetListener(this);
    // The key of a template is its index as text, and OnJoinedRoom asks for a car by the same
    // text: onlineCars[2] is "2" in both places.
    for (std::size_t i = 0; i < onlineCars.size(); ++i)
        room->RegisterTemplate(std::to_string(i), onlineCars[i]);
}

void NetworkManager::OnDestroy() {
    // The service holds a plain pointer to this object, so it is cleared before the object goes
    // away.
    if (RoomService* room = Room()) room->SetListener(nullptr);
    RetractInstance(this);
}

// The attempt starts first but its result is looked at last. Opening the panel hides the failure
// button and writes the connecting text, so an immediate failure must come after that to stay
// visible.
void NetworkManager::ConnectToServer() {
    DataManager* dm = DataManager::Instance;
    UIManager* ui = UIManager::Instance;
    // The name is kept whatever becomes of the attempt.
    std::string name;
    if (dm != nullptr) {
        if (ui != nullptr) {
            if (const InputField* field = ui->nameInputField.Get())
                dm->myData.playerName = field->GetText();
        }
        dm->SaveMyData();
        name = dm->myData.playerName.value_or("");
    }

    RoomService* room = Room();
    Result<void> connecting = room != nullptr ? room->Connect(GameVersion(), name)
                                              : Result<void>(Fail("no room service in this game"));
    if (ui != nullptr) {
        if (Button* fail = ui->btn_ConnectionFail.Get()) fail->Object().SetActive(false);
        ui->isConnecting = true;
        SetStatus(*ui, connectingToServerText);
        SetActive(ui->connectingPanel, true);
    }
    if (!connecting) {
        GetScene().GetLog().Info("cannot connect to the room server: " + connecting.error());
        ShowConnectionFailure();
    }
}

void NetworkManager::PlayOnlineMatch() {
    if (RoomService* room = Room()) {
        if (Result<void> joining = room->JoinRandomRoom(); !joining)
            GetScene().GetLog().Info("cannot join a room: " + joining.error());
    }
}

void NetworkManager::OnClickConnectionFail() {
    if (UIManager* ui = UIManager::Instance) {
        // Cleared before Disconnect, because OnDisconnected shows the failure again while
        // isConnecting is set.
        ui->isConnecting = false;
        SetActive(ui->connectingPanel, false);
    }
    // The next try starts from a closed connection.
    if (RoomService* room = Room()) room->Disconnect();
}

void NetworkManager::ShowConnectionFailure() {
    UIManager* ui = UIManager::Instance;
    if (ui == nullptr) return;
    SetStatus(*ui, connectionFailed);
    if (Button* fail = ui->btn_ConnectionFail.Get()) fail->Object().SetActive(true);
}

void NetworkManager::OnConnectedToMaster() {
    GetScene().GetLog().Info("connected to the room server");
    PlayOnlineMatch();
}

void NetworkManager::OnJoinRandomFailed(const std::string& /*reason*/) {
    RoomService* room = Room();
    if (room == nullptr) return;
    // The reason is not looked at: any failed random join leads to a new room for up to 40
    // players.
    Result<void> creating = room->CreateRoom(RoomOptions{kMaxPlayersPerRoom, true, true});
    if (!creating) {
        GetScene().GetLog().Info("cannot create a room: " + creating.error());
        ShowConnectionFailure();
    }
}

void NetworkManager::OnConnectionFailed(const std::string& reason) {
    GetScene().GetLog().Info("connecting failed: " + reason);
    ShowConnectionFailure();
}

void NetworkManager::OnJoinedRoom() {
    UIManager* ui = UIManager::Instance;
    GameManager* gm = GameManager::Instance;
    if (ui != nullptr) {
        ui->isConnecting = false;
        SetActive(ui->connectingPanel, false);
    }
    // The match is started before the car is made, so the failure branch below has a started match
    // to abandon.
    if (gm != nullptr) gm->StartMultiplayerGame();
    if (ui != nullptr) ui->Show(UIManager::Screen::Match);

    RoomService* room = Room();
    const DataManager* dm = DataManager::Instance;
    if (room == nullptr || dm == nullptr || gm == nullptr) return;
    int car = dm->myData.defaultCar;
    // A car index the catalog does not have drives car 0, as in a solo match.
    if (car < 0 || car >= static_cast<int>(onlineCars.size())) car = 0;
    // Drawing from kBotSpawnPoints upwards leaves the lower-numbered points out. An index past the
    // end of spawnPositions falls back to a default Vec3.
    const int spawn =
        GetScene().Rng().Range(GameManager::kBotSpawnPoints, GameManager::kSpawnPoints);
    const Vec3 at = static_cast<std::size_t>(spawn) < gm->spawnPositions.size()
                        ? gm->spawnPositions[static_cast<std::size_t>(spawn)]
                        : Vec3{};
    Result<SceneObject*> made = room->Instantiate(std::to_string(car), at, Quat::Identity(), 0);
    if (!made) {
        // A match without a car of its own could never end.
        GetScene().GetLog().Info("cannot make the car in the room: " + made.error());
        gm->AbandonMultiplayerGame();
        return;
    }
    SceneObject& instance = **made;
    // A handle and not a pointer: the car can go away with the room, and LocalCar then gives null.
    localCar_ = Handle<PlayerController>(instance.GetComponent<PlayerController>());
    const auto carIndex = static_cast<std::size_t>(car);
    // defaultColors is indexed by car. With three stored colours, car 3 has no entry and gets
    // paint 0.
    const int paint =
        carIndex < dm->myData.defaultColors.size() ? dm->myData.defaultColors[carIndex] : 0;
    if (GridManager* grid = gridPlayer.Get()) grid->Init(instance);

    // Every game paints and registers the car when this comes back, this one included.
    const NetworkView* carView = instance.GetComponent<NetworkView>();
    // The message goes through this manager's own view and names the car by its view ID, which
    // RPC_AddGameData turns back into an object with FindView.
    NetworkView* own = view.Get();
    if (carView == nullptr || own == nullptr) return;
    if (Result<void> sent =
            own->Send(kRegistration, MessageTarget::AllBuffered, carView->ViewId(), paint);
        !sent)
        GetScene().GetLog().Info("the car's registration was not sent: " + sent.error());
}

void NetworkManager::OnPlayerLeft(const RoomPlayer& /*player*/) {
    GetScene().GetLog().Info("Player Disconnected ");
    if (GameManager* gm = GameManager::Instance) gm->RemoveDisconnectedPlayer();
}

void NetworkManager::OnDisconnected(const std::string& reason) {
    GameManager* gm = GameManager::Instance;
    // Only a running online match ends here. After game over, or before a match, control falls
    // through to the check for a connection attempt.
    if (gm != nullptr && gm->isMultiplayerGame && !gm->isGameOver) {
        // The room is gone with the connection (and the cars with it): the run ends here.
        GetScene().GetLog().Info("the connection to the room was lost: " + reason);
        // The car ends its own run if it still exists; without one, the match is abandoned
        // directly.
        if (PlayerController* car = localCar_.Get()) {
            car->ConnectionLost();
        } else {
            gm->AbandonMultiplayerGame();
        }
        return;
    }
    // Lost on the way into a room: as a failed connection.
    if (const UIManager* ui = UIManager::Instance; ui != nullptr && ui->isConnecting) {
        GetScene().GetLog().Info("connecting failed: " + reason);
        ShowConnectionFailure();
    }
}

void NetworkManager::OnRoomMessage(const RoomMessage& message) {
    if (message.name != kRegistration) return;
    // The types and their order, view ID and then paint, must match the Send in OnJoinedRoom.
    // Arguments that do not fit are logged and dropped.
    auto args = message.Args<std::int32_t, std::int32_t>();
    if (!args) {
        GetScene().GetLog().Info(args.error());
        return;
    }
    RPC_AddGameData(std::get<0>(*args), std::get<1>(*args), message.info);
}

// Here playerID is the car's view ID, not a player number. The player number is info.sender, and
// it must equal the owner of that view: sender 3 naming a car owned by player 2 changes nothing.
void NetworkManager::RPC_AddGameData(int playerID, int colorIndex, const MessageInfo& info) {
    RoomService* room = Room();
    GameManager* gm = GameManager::Instance;
    if (room == nullptr || gm == nullptr) return;
    // The message travels through a scene view, which anyone may send through: a player
    // registers its own car only.
    NetworkView* carView = room->FindView(playerID);
    if (carView == nullptr) return;
    if (carView->IsSceneView() || carView->OwnerNumber() != info.sender) {
        GetScene().GetLog().Info("player " + std::to_string(info.sender) +
                                 " registered a car that is not its own; ignored");
        return;
    }
    SceneObject& car = carView->Object();
    PlayerController* controller = car.GetComponent<PlayerController>();
    if (controller == nullptr) return;
    // A registration sent again (by a client of its own) adds no second row; the paint may
    // change.
    const bool registered =
        std::any_of(gm->list_playerControllers.begin(), gm->list_playerControllers.end(),
                    [&](const auto& h) { return h.Get() == controller; });
    // The three lists gain one entry each in the same step; adding to one alone would shift their
    // entries against each other.
    if (!registered) {
        gm->list_playerControllers.emplace_back(controller);
        gm->list_viewIds.push_back(playerID);
        gm->allRankings.emplace_back(car);
    }
    // Runs for a repeated registration too, which is how a later paint change reaches a car
    // already in the lists.
    if (Material* body = CarPaint::BodyMaterial(car)) CarPaint::Apply(*body, colorIndex);
}

}  // namespace korvex
