#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>

#include "net/server/RoomDirectory.h"

namespace korvex::net {

// The room directory of one server, in its own memory.
class LocalRoomDirectory : public RoomDirectory {
public:
    LocalRoomDirectory();

    Result<std::string> CreateRoom(const std::string& gameVersion, int maxPlayers, bool visible,
                                   bool open) override;
    std::optional<std::string> ReserveRandom(const std::string& gameVersion) override;
    void ReleasePlace(const std::string& room) override;
    void RemoveRoom(const std::string& room) override;
    std::size_t RoomCount() const override { return rooms_.size(); }

    // Places taken or promised in a room (-1 for no such room).
    int Taken(const std::string& room) const;

private:
    struct Entry {
        std::string gameVersion;
        int maxPlayers = 0;
        int taken = 0;
        bool visible = true;
        bool open = true;
    };
    std::unordered_map<std::string, Entry> rooms_;
    std::uint64_t created_ = 0;
    std::mt19937 random_;
};

}  // namespace korvex::net
