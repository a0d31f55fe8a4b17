#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/Result.h"

namespace korvex::net {

// Where rooms are found: which rooms exist, for which game version, and how many of their
// places are taken or promised. Reservations are atomic, so however many players ask at the
// same instant, no room is promised more places than it has. In process by default; a shared
// directory lets several servers fill each other's rooms.
class RoomDirectory {
public:
    virtual ~RoomDirectory() = default;

    // Registers a new room and returns the name it is known by, with one place taken for
    // its creator.
    virtual Result<std::string> CreateRoom(const std::string& gameVersion, int maxPlayers,
                                           bool visible, bool open) = 0;
    // Takes a place in a random visible, open room of this version with a free place.
    virtual std::optional<std::string> ReserveRandom(const std::string& gameVersion) = 0;
    // Gives a place back (its player left, or never came).
    virtual void ReleasePlace(const std::string& room) = 0;
    virtual void RemoveRoom(const std::string& room) = 0;
    virtual std::size_t RoomCount() const = 0;
};

}  // namespace korvex::net
