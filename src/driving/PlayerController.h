#pragma once

#include <string>

#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/network/NetworkView.h"
#include "core/network/RoomMessageReceiver.h"
#include "core/network/StreamObserver.h"
#include "core/scene/Handle.h"
#include "core/ui/Widgets.h"
#include "driving/MatchCar.h"
#include "driving/PlayerFigures.h"

namespace korvex {

// A human player's car in an online match. The room service makes it on every game of the
// room; the owner's game drives it like the solo car with the online rules (3 fuel a canister,
// dead below one unit, kills and their score, the rank in the heads-up display, contacts with
// other players' cars and with bots) and tells the room and the match manager of its death.
// On every other game it is a copy: this component is switched off (it neither drives nor judges
// a contact) and a PlayerCopy moves the car after the state its owner's game streams; its trigger
// box is on, so that the cars of that game meet it.
class PlayerController : public MatchCar,
                         public PlayerFigures,
                         public StreamObserver,
                         public RoomMessageReceiver {
public:
    // The items of the car's state stream, in order.
    static constexpr int kStreamItems = 11;
    // The name labels show at most this many characters (as the room cleans a player's name).
    static constexpr std::size_t kMaxNameCharacters = 24;
    // Explosions of the death message stand at this height wherever the car was.
    static constexpr float kExplosionHeight = 0.6f;
    // A copy turns toward the streamed rotation by at most this many degrees a second.
    static constexpr float kCopyTurnRate = 300;

    PlayerController() : MatchCar(CarRules::kOnlineCar) {}

    // Set by the car template.
    Handle<NetworkView> view;
    Handle<Label3D> txt_PlayerName;

    int colorIndex = 0;
    int myRank = 0;
    bool hasSetRank = false;
    int myViewID = 0;
    int totalSpeedUpCollected = 0;
    int totalSpeedDownCollected = 0;
    int kills = 0;
    int killMultiplier = 20;
    const std::string str_Of = " of ";
    Vec3 networkPosition;
    Quat networkRotation;
    const Vec3 movePosition;  // never changes: item 10 of the stream
    Vec3 estimatedPosition;
    const std::string playerTag = CarRules::kPlayerTag;
    const std::string botTag = CarRules::kBotTag;

    // The owner's car or a copy; a copy is named after its view and its trigger box goes on.
    bool IsOwnersCar() const;

    // Every car is named after its view; a copy gets its PlayerCopy and this component goes off.
    void OnCreate() override;

    void SetPlayerData() override;
    void UpdatePlayerUI() override;

    void OnStreamState(StateStream& stream, const MessageInfo& info) override;
    void OnRoomMessage(const RoomMessage& message) override;
    // The death message: the car's explosion at (xPos, 0.6, zPos), once per car.
    void RPC_PlayerDeath(float xPos, float zPos);

    // The room is gone in the middle of the run: the run ends where it stands, recorded like a
    // death, without a death message or explosion.
    void ConnectionLost();
    // The player leaves the match (the pause panel): as with a lost connection.
    void LeaveMatch() { ConnectionLost(); }

    // PlayerFigures: what a bot reads of this car.
    float Speed() const override { return speed; }
    float TotalFuel() const override { return totalFuel; }

protected:
    int CurrentScore() const override;
    void EndRun() override;
    void OnSpawnProtectionOver() override;
    void OnSpeedPickup(SceneObject& pickup, bool faster) override;
    void OnOtherContact(BoxCollider& other) override;

private:
    void WriteState(StateStream& stream) const;
    void ReadState(StateStream& stream, const MessageInfo& info);
    // The name a copy shows: its owner's, as the room knows it; else the streamed one, cleaned.
    std::string CopyName(const std::string& streamed);
    void MeetPlayer(PlayerController& other);
    void MeetBot(SceneObject& botBody);
    void ShowPlayerName();
    void NameAfterView();
    // The owner's car's view ID, name label and paint, which its stream carries.
    void TakeOwnersIdentity();

    bool exploded_ = false;
    bool connectionLost_ = false;
    bool badStateReported_ = false;
    std::string ownerName_;  // a copy's owner's name in the room, once known
};

}  // namespace korvex
