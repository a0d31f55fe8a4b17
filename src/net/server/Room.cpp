/*
 * Keeps one room's members, master, objects and buffered messages in step as players come and go.
 * The caller stores the number Add returns in the session, and Remove later uses it to find what
 * that player owned. Sessions are held by plain pointer, so a member has to be removed before its
 * slot is reused.
 */
#include "net/server/Room.h"

#include <algorithm>

#include "net/server/Session.h"

namespace korvex::net {

std::uint16_t Room::Add(Session& session) {
    // Numbers go up in joining order; after 65,535 joins they start again from 1, past any
    // number a member still holds (a room holds at most 40).
    auto inUse = [this](std::uint16_t n) {
        return std::any_of(members_.begin(), members_.end(),
                           [n](const Session* s) { return s->number == n; });
    };
    // The 16-bit counter wraps from 65,535 to 0, which is skipped because it stands for no master.
    while (nextNumber_ == 0 || inUse(nextNumber_))
        ++nextNumber_;
    const std::uint16_t number = nextNumber_++;
    members_.push_back(&session);
    if (master_ == 0) master_ = number;
    return number;
}

std::uint16_t Room::Remove(Session& session) {
    std::erase(members_, &session);
    const std::uint16_t number = session.number;
    std::erase_if(objects_, [number](const auto& kv) { return kv.second.made.owner == number; });
    std::erase_if(buffered_, [number](const BufferedMessage& m) { return m.sender == number; });
    if (master_ != number) return 0;
    master_ = 0;
    for (const Session* s : members_) {
        // The lowest number takes over: when 3 leaves 9, 5 and 7 behind, the master is 5.
        if (master_ == 0 || s->number < master_) master_ = s->number;
    }
    return master_;
}

RoomObject* Room::FindObject(std::uint32_t viewId) {
    auto it = objects_.find(viewId);
    return it == objects_.end() ? nullptr : &it->second;
}

bool Room::AddObject(RoomObject object) {
    // The counter moves on even when the view ID is taken; gaps do no harm, as orders are just
    // compared.
    object.order = nextOrder_++;
    const std::uint32_t viewId = object.made.viewId;
    return objects_.emplace(viewId, std::move(object)).second;
}

std::vector<const RoomObject*> Room::ObjectsInOrder() const {
    std::vector<const RoomObject*> out;
    out.reserve(objects_.size());
    for (const auto& kv : objects_)
        out.push_back(&kv.second);
    std::sort(out.begin(), out.end(),
              [](const RoomObject* a, const RoomObject* b) { return a->order < b->order; });
    return out;
}

}  // namespace korvex::net
