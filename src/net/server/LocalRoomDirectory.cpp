#include "net/server/LocalRoomDirectory.h"

namespace korvex::net {

LocalRoomDirectory::LocalRoomDirectory() : random_(std::random_device{}()) {}

void LocalRoomDirectory::CreateRoom(const RoomSpec& spec, Answer<Placement> answer) {
    if (static_cast<int>(rooms_.size()) >= maxRooms_) {
        answer(Fail(DirectoryProblem::NoCapacity, "the server holds no more rooms"));
        return;
    }
    std::string name = "room-" + std::to_string(++created_);
    rooms_[name] = Entry{spec, 1};
    answer(Placement{std::move(name), {}, {}});
}

void LocalRoomDirectory::ReserveRandom(const std::string& gameVersion, Answer<Placement> answer) {
    // One pass, each candidate kept with chance 1/k: a uniform pick among the rooms with space.
    Entry* chosen = nullptr;
    const std::string* chosenName = nullptr;
    unsigned candidates = 0;
    for (auto& [name, e] : rooms_) {
        if (!e.spec.visible || !e.spec.open || e.taken >= e.spec.maxPlayers ||
            e.spec.gameVersion != gameVersion)
            continue;
        ++candidates;
        if (std::uniform_int_distribution<unsigned>(1, candidates)(random_) == 1) {
            chosen = &e;
            chosenName = &name;
        }
    }
    if (chosen == nullptr) {
        answer(Fail(DirectoryProblem::NoFreePlace, "no open room with a free place"));
        return;
    }
    ++chosen->taken;
    answer(Placement{*chosenName, {}, {}});
}

void LocalRoomDirectory::Redeem(const std::string&, const std::string&, Answer<Redeemed> answer) {
    answer(Fail(DirectoryProblem::BadTicket, "this server shares no room directory"));
}

void LocalRoomDirectory::ReleasePlace(const std::string& room) {
    auto it = rooms_.find(room);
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
