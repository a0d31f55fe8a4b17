/*
 * Keeps rooms in a map and counts their taken places, so matchmaking needs no outside service. A
 * place counted by CreateRoom or ReserveRandom stays taken until ReleasePlace; an emptied room
 * stays listed until RemoveRoom.
 */
#include "net/server/LocalRoomDirectory.h"

namespace korvex::net {

LocalRoomDirectory::LocalRoomDirectory() : random_(std::random_device{}()) {}

Result<std::string> LocalRoomDirectory::CreateRoom(const std::string& gameVersion, int maxPlayers,
                                                   bool visible, bool open) {
    std::string name = "room-" + std::to_string(++created_);
    // The creator holds the first place, so `taken` starts at 1.
    rooms_[name] = Entry{gameVersion, maxPlayers, 1, visible, open};
    return name;
}

std::optional<std::string> LocalRoomDirectory::ReserveRandom(const std::string& gameVersion) {
    // One pass, each candidate kept with chance 1/k: a uniform pick among the rooms with space.
    Entry* chosen = nullptr;
    const std::string* chosenName = nullptr;
    unsigned candidates = 0;
    for (auto& [name, e] : rooms_) {
        if (!e.visible || !e.open || e.taken >= e.maxPlayers || e.gameVersion != gameVersion)
            continue;
        ++candidates;
        // With three candidates the third wins with 1/3, and the first survives with 1 * 1/2 * 2/3
        // = 1/3.
        if (std::uniform_int_distribution<unsigned>(1, candidates)(random_) == 1) {
            chosen = &e;
            chosenName = &name;
        }
    }
    if (chosen == nullptr) return std::nullopt;
    ++chosen->taken;
    return *chosenName;
}

void LocalRoomDirectory::ReleasePlace(const std::string& room) {
    auto it = rooms_.find(room);
    // Unknown rooms are ignored, and the count stops at zero.
    if (it != rooms_.end() && it->second.taken > 0) --it->second.taken;
}

void LocalRoomDirectory::RemoveRoom(const std::string& room) {
    rooms_.erase(room);
}

int LocalRoomDirectory::Taken(const std::string& room) const {
    auto it = rooms_.find(room);
    return it == rooms_.end() ? -1 : it->second.taken;
}

}  // namespace korvex::net
