#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>

#include "net/server/RoomDirectory.h"

namespace korvex::net {

// The room directory of one server, in its own memory: every room is here, and every answer
// comes at once.
class LocalRoomDirectory : public RoomDirectory {
public:
    LocalRoomDirectory();

    void Attach(const DirectoryHost& host) override { maxRooms_ = host.maxRooms; }
    void CreateRoom(const RoomSpec& spec, Answer<Placement> answer) override;
    void ReserveRandom(const std::string& gameVersion, Answer<Placement> answer) override;
    void Redeem(const std::string& ticket, const std::string& gameVersion,
                Answer<Redeemed> answer) override;
    void ReleasePlace(const std::string& room) override;
    void RemoveRoom(const std::string& room) override;
    void Close() override { rooms_.clear(); }
    std::size_t RoomCount() const override { return rooms_.size(); }

    // Places taken or promised in a room (-1 for no such room).
    int Taken(const std::string& room) const;

private:
    struct Entry {
        RoomSpec spec;
        int taken = 0;
    };
    std::unordered_map<std::string, Entry> rooms_;
    std::uint64_t created_ = 0;
    int maxRooms_ = 100;
    std::mt19937 random_;
};

}  // namespace korvex::net
