#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/protocol/ServerMessages.h"
#include "net/server/CarStateCheck.h"

namespace korvex::net {

struct Session;

// A networked object as the room keeps it for players who join later: the message they get.
struct RoomObject {
    Instantiated made;
    std::uint64_t order = 0;           // creation order in the room
    std::optional<CarStateCheck> car;  // one of the game's cars, whose state is checked
};

// A buffered room message, encoded as the relay message every late joiner gets.
struct BufferedMessage {
    std::uint16_t sender = 0;
    std::vector<std::uint8_t> encoded;
};

// One room: its players in joining order, its objects, its buffered messages, and the state
// messages gathered for the next bundle.
class Room {
public:
    Room(std::string name, std::string gameVersion, int maxPlayers)
        : name_(std::move(name)), gameVersion_(std::move(gameVersion)), maxPlayers_(maxPlayers) {}

    const std::string& Name() const { return name_; }
    const std::string& GameVersion() const { return gameVersion_; }
    int MaxPlayers() const { return maxPlayers_; }
    bool Full() const { return static_cast<int>(members_.size()) >= maxPlayers_; }
    bool Empty() const { return members_.empty(); }
    const std::vector<Session*>& Members() const { return members_; }
    std::uint16_t Master() const { return master_; }

    // A number for the new member, which the caller gives it (Session::number): the next in
    // joining order that no member holds. It becomes master in an empty room.
    std::uint16_t Add(Session& session);
    // Removes the member with its objects and buffered messages. Returns the new master's
    // number when the master left and someone remains, else 0.
    std::uint16_t Remove(Session& session);

    RoomObject* FindObject(std::uint32_t viewId);
    bool AddObject(RoomObject object);  // false when the view ID is taken
    // Objects in creation order.
    std::vector<const RoomObject*> ObjectsInOrder() const;
    std::size_t ObjectCount() const { return objects_.size(); }

    std::vector<BufferedMessage>& Buffered() { return buffered_; }
    const std::vector<BufferedMessage>& Buffered() const { return buffered_; }

    // The state bundle being gathered (a whole packet once closed), when its first entry came,
    // and where its time stamp goes.
    std::vector<std::uint8_t> bundle;
    std::size_t bundleEntries = 0;
    std::size_t bundleLengthAt = 0;
    std::int64_t bundleSinceUs = 0;
    bool streaming = false;  // listed among the rooms with a bundle open

private:
    std::string name_;
    std::string gameVersion_;
    int maxPlayers_;
    std::vector<Session*> members_;
    std::uint16_t nextNumber_ = 1;
    std::uint16_t master_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::unordered_map<std::uint32_t, RoomObject> objects_;
    std::vector<BufferedMessage> buffered_;
};

}  // namespace korvex::net
