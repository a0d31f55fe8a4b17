#include "driving/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "arena/ArenaGeometry.h"
#include "arena/CarLayers.h"
#include "bots/BotController.h"
#include "core/network/RoomService.h"
#include "core/scene/Scene.h"
#include "core/services/Utf8.h"
#include "driving/PlayerCopy.h"
#include "driving/SceneNames.h"
#include "match/GameManager.h"
#include "profile/DataManager.h"

namespace korvex {

namespace {

constexpr const char* kNameStem = "playerController";
constexpr const char* kDeathMessage = "RPC_PlayerDeath";

// The total after " of " in the rank text gains a random 10..19 at every refresh.
constexpr int kExtraRankedLow = 10;
constexpr int kExtraRankedBound = 20;

// Where a copy may stand: the arena's grid, a cell high. What a peer streams is kept inside it,
// so no copy can carry its trigger box to where the broadphase's grid would overflow.
constexpr float kGridExtent = ArenaGeometry::kCellSize * ArenaGeometry::kCellsPerRow;
constexpr float kHighest = ArenaGeometry::kCellSize;

Vec3 InsideArena(const Vec3& p) {
    return {std::clamp(p.x, 0.0f, kGridExtent), std::clamp(p.y, -kHighest, kHighest),
            std::clamp(p.z, 0.0f, kGridExtent)};
}

void PrefixPartNames(Transform& parent, const std::string& owner) {
    for (Transform* child : parent.Children()) {
        SceneObject& part = child->Object();
        part.name = SceneNames::Part(owner, part.name);
        PrefixPartNames(*child, owner);
    }
}

// A player's name as the room shows it: well-formed, no control characters, no spaces around
// it, at most 24 characters, "Player" when nothing is left.
std::string CleanName(const std::string& raw) {
    std::string name = Utf8::RemoveControlCharacters(Utf8::ReplaceInvalid(raw));
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) return "Player";
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    return Utf8::TruncateCodePoints(name, PlayerController::kMaxNameCharacters);
}

}  // namespace

bool PlayerController::IsOwnersCar() const {
    const NetworkView* v = view.Get();
    return v != nullptr && v->IsMine();
}

void PlayerController::NameAfterView() {
    const NetworkView* v = view.Get();
    if (v == nullptr || v->ViewId() == 0) return;
    // Up to 40 cars of the same look stand in the arena at once: each is named after its view
    // ID, the same on every game, and its parts after it.
    Object().name = SceneNames::Numbered(kNameStem, v->ViewId());
    PrefixPartNames(Xform(), Object().name);
}

void PlayerController::OnCreate() {
    NameAfterView();
    if (IsOwnersCar()) {
        // The room service may send the first state before the car's first frame: it carries
        // the car's view, its owner's name and paint already.
        TakeOwnersIdentity();
        return;
    }
    // A copy: its owner's stream drives it, and each game judges its own car's side of a contact
    // only. The cars of this game meet it from the start (its owner's game protects it).
    Object().AddComponent<PlayerCopy>().car = Handle<PlayerController>(*this);
    SetEnabled(false);
    if (BoxCollider* c = playerCollider.Get()) c->SetEnabled(true);
    networkPosition = Xform().Position();
    networkRotation = Xform().Rotation();
    ShowPlayerName();
}

void PlayerController::SetPlayerData() {
    MatchCar::SetPlayerData();
    TakeOwnersIdentity();
    speed = 15;
}

void PlayerController::TakeOwnersIdentity() {
    if (const NetworkView* v = view.Get()) myViewID = v->ViewId();
    ShowPlayerName();
    if (const DataManager* dm = DataManager::Instance) {
        const auto car = static_cast<std::size_t>(dm->myData.defaultCar);
        if (car < dm->myData.defaultColors.size()) colorIndex = dm->myData.defaultColors[car];
    }
}

void PlayerController::OnSpawnProtectionOver() {
    MatchCar::OnSpawnProtectionOver();
    ShowPlayerName();
}

void PlayerController::ShowPlayerName() {
    Label3D* label = txt_PlayerName.Get();
    if (label == nullptr) return;
    if (IsOwnersCar()) {
        const DataManager* dm = DataManager::Instance;
        if (dm != nullptr) label->text = dm->myData.playerName.value_or("");
        return;
    }
    label->text = CopyName(label->text);
}

std::string PlayerController::CopyName(const std::string& streamed) {
    // The room's name for the owner does not change while the owner stays.
    if (!ownerName_.empty()) return ownerName_;
    const NetworkView* v = view.Get();
    const RoomService* room = v != nullptr ? v->Service() : nullptr;
    if (room != nullptr) {
        for (const RoomPlayer& p : room->Players()) {
            if (p.number == v->OwnerNumber() && !p.name.empty()) {
                ownerName_ = p.name;
                return ownerName_;
            }
        }
    }
    return CleanName(streamed);
}

int PlayerController::CurrentScore() const {
    // Kills weigh quadratically: 1 kill adds 20, 2 kills 80, 3 kills 180.
    return kills * kills * killMultiplier + MatchCar::CurrentScore();
}

void PlayerController::UpdatePlayerUI() {
    ShowSpeed();
    ShowFuel(totalFuel / maxFuel * 100, maxFuel);
    ShowScore(playerScore);
    if (Text* t = txt_PlayerRank.Get()) {
        int ranked = 0;
        if (const GameManager* gm = GameManager::Instance)
            ranked = static_cast<int>(gm->list_playerControllers.size()) + gm->numOfBotsInGame;
        ranked += GetScene().Rng().Range(kExtraRankedLow, kExtraRankedBound);
        t->text = str_Rank + std::to_string(myRank + 1) + str_Of + std::to_string(ranked);
    }
}

void PlayerController::OnSpeedPickup(SceneObject& pickup, bool faster) {
    if (faster) {
        totalSpeedUpCollected += 1;
    } else {
        totalSpeedDownCollected += 1;
    }
    MatchCar::OnSpeedPickup(pickup, faster);
}

void PlayerController::OnOtherContact(BoxCollider& other) {
    SceneObject& o = other.Object();
    if (o.tag == playerTag) {
        if (PlayerController* car = o.GetComponent<PlayerController>()) MeetPlayer(*car);
    } else if (o.layer == CarLayers::kBotBody) {
        MeetBot(o);
    }
}

void PlayerController::MeetPlayer(PlayerController& other) {
    // The other car's figures are the last its stream brought; its own game judges its side.
    if (other.speed > speed) {
        PlayerDead();
        return;
    }
    totalFuel = std::min(totalFuel + other.totalFuel / 2, maxFuel);
    kills += 1;
}

void PlayerController::MeetBot(SceneObject& botBody) {
    const Transform* parent = botBody.Xform().Parent();
    BotController* bot =
        parent != nullptr ? parent->Object().GetComponent<BotController>() : nullptr;
    if (bot == nullptr) return;
    if (bot->speed > speed) {
        PlayerDead();
        return;
    }
    totalFuel = std::min(totalFuel + static_cast<float>(bot->totalFuel / 2), maxFuel);
    bot->BotDead();
    kills += 1;
}

void PlayerController::EndRun() {
    if (!connectionLost_) {
        const Vec3 at = Xform().Position();
        if (NetworkView* v = view.Get()) {
            if (Result<void> sent = v->Send(kDeathMessage, MessageTarget::AllBuffered, at.x, at.z);
                !sent)
                GetScene().GetLog().Info("the death message was not sent: " + sent.error());
        }
        // The room brings the message back only after this game has left it: the explosion
        // shows here at once, and the echo, if it ever came, finds it shown.
        RPC_PlayerDeath(at.x, at.z);
    }
    if (GameManager* gm = GameManager::Instance) {
        gm->MultiplayerGameOver(playerScore, kills, static_cast<int>(speed),
                                static_cast<int>(surviveTime), myRank, totalGasCollected,
                                totalSpeedUpCollected, totalSpeedDownCollected);
    }
}

void PlayerController::ConnectionLost() {
    if (!IsOwnersCar()) return;
    connectionLost_ = true;
    PlayerDead();
}

void PlayerController::OnRoomMessage(const RoomMessage& message) {
    if (message.name != kDeathMessage) return;
    auto args = message.Args<float, float>();
    if (!args) {
        GetScene().GetLog().Info(args.error());
        return;
    }
    RPC_PlayerDeath(std::get<0>(*args), std::get<1>(*args));
}

void PlayerController::RPC_PlayerDeath(float xPos, float zPos) {
    if (exploded_) return;
    exploded_ = true;
    if (carExplode)
        GetScene().Instantiate(carExplode, {xPos, kExplosionHeight, zPos}, Quat::Identity());
}

void PlayerController::OnStreamState(StateStream& stream, const MessageInfo& info) {
    // The room service asks the owner's game to write and hands the states to the copies only.
    if (stream.IsWriting()) {
        WriteState(stream);
    } else {
        ReadState(stream, info);
    }
}

void PlayerController::WriteState(StateStream& stream) const {
    const Label3D* label = txt_PlayerName.Get();
    stream.Write(std::int32_t{myViewID});
    stream.Write(std::int32_t{playerScore});
    stream.Write(std::int32_t{myRank});
    stream.Write(bool{hasSetRank});
    stream.Write(float{speed});
    stream.Write(float{totalFuel});
    stream.Write(label != nullptr ? label->text : std::string());
    stream.Write(std::int32_t{colorIndex});
    stream.Write(Xform().Position());
    stream.Write(movePosition);
    stream.Write(Xform().Rotation());
}

void PlayerController::ReadState(StateStream& stream, const MessageInfo& info) {
    auto viewId = stream.Read<std::int32_t>();
    auto score = stream.Read<std::int32_t>();
    auto rank = stream.Read<std::int32_t>();
    auto rankSet = stream.Read<bool>();
    auto streamedSpeed = stream.Read<float>();
    auto fuel = stream.Read<float>();
    auto name = stream.Read<std::string>();
    auto color = stream.Read<std::int32_t>();
    auto position = stream.Read<Vec3>();
    auto estimated = stream.Read<Vec3>();
    auto rotation = stream.Read<Quat>();
    if (!viewId || !score || !rank || !rankSet || !streamedSpeed || !fuel || !name || !color ||
        !position || !estimated || !rotation) {
        // A state of another shape changes nothing of the copy.
        if (!badStateReported_) {
            badStateReported_ = true;
            GetScene().GetLog().Info(Object().name +
                                     ": a state message of another shape was "
                                     "ignored (" +
                                     std::to_string(stream.Count()) + " items)");
        }
        return;
    }
    myViewID = *viewId;
    playerScore = *score;
    myRank = *rank;
    hasSetRank = *rankSet;
    speed = *streamedSpeed;
    totalFuel = *fuel;
    if (Label3D* label = txt_PlayerName.Get()) label->text = CopyName(*name);
    colorIndex = *color;
    networkPosition = InsideArena(*position);
    estimatedPosition = *estimated;
    const Quat q = *rotation;
    const float norm = std::sqrt(Quat::Dot(q, q));
    if (norm > 1e-6f && std::isfinite(norm)) networkRotation = q.Normalized();

    const NetworkView* v = view.Get();
    const RoomService* room = v != nullptr ? v->Service() : nullptr;
    if (room != nullptr) {
        const auto lag = static_cast<float>(std::fabs(room->RoomTime() - info.SendTime()));
        networkPosition = InsideArena(networkPosition + estimatedPosition * lag);
    }
}

}  // namespace korvex
