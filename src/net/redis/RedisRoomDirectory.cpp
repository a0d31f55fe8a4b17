/*
 * Turns the server's calls into requests for a worker thread and matches the answers to the
 * callbacks that wait for them. Calls that expect an answer take an id from nextId_ and park their
 * callback under it; Poll collects what the worker has finished, finds the callback by id and runs
 * it on the caller's thread. Releasing, removing and cancelling expect no answer. Attach has to
 * come first, since without a worker requests are refused at once. RoomCount is a local tally,
 * raised in Poll and lowered in RemoveRoom.
 */
#include "net/redis/RedisRoomDirectory.h"

#include "net/redis/RandomHex.h"

namespace korvex::net {

namespace {

constexpr const char* kUnavailable = "the room directory is unavailable; try again later";

// Tickets are what this service hands out: anything else is refused without asking Redis.
bool LooksLikeTicket(const std::string& ticket) {
    // With kTicketBytes at 16 this is 32 digits, lower case only.
    if (ticket.size() != 2 * kTicketBytes) return false;
    for (char c : ticket) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

RedisRoomDirectory::RedisRoomDirectory(RedisDirectorySettings settings)
    : settings_(std::move(settings)), serverId_(RandomHex(4)) {}

RedisRoomDirectory::~RedisRoomDirectory() {
    Close();
}

void RedisRoomDirectory::Attach(const DirectoryHost& host) {
    if (worker_) return;
    // Port 0 in the settings means the port the host gives. It is filled in before the worker is
    // made, so the worker's settings carry it too.
    if (settings_.publicAddress.port == 0) settings_.publicAddress.port = host.port;
    worker_ = std::make_unique<RedisDirectoryWorker>(settings_, serverId_, host.maxRooms);
}

void RedisRoomDirectory::Close() {
    if (!worker_) return;
    // The order matters: Stop lets the worker finish, Poll collects what it left and needs worker_
    // to do so, and only then may the worker go. Callbacks still parked after that are dropped
    // without being called. A second Close finds no worker and does nothing.
    worker_->Stop();
    Poll();  // the last log lines; the answers find nobody waiting
    worker_.reset();
    placements_.clear();
    redemptions_.clear();
    listed_ = 0;
}

void RedisRoomDirectory::SetLogSink(LogSink sink, LogLevel level) {
    log_ = std::move(sink);
    logLevel_ = level;
}

bool RedisRoomDirectory::Submit(DirectoryRequest request) {
    if (!worker_) return false;
    worker_->Submit(std::move(request));
    return true;
}

void RedisRoomDirectory::CreateRoom(const RoomSpec& spec, Answer<Placement> answer) {
    const std::uint64_t id = nextId_++;
    // Without a worker the callback runs before CreateRoom returns, so callers must be ready for
    // that.
    if (!Submit({DirectoryRequest::Kind::Place, id, spec, {}, {}})) {
        answer(Fail(DirectoryProblem::Unavailable, kUnavailable));
        return;
    }
    // Parking the callback after Submit loses no answer, because answers are handed out only in
    // Poll, not by the worker's thread. The true marks a room that counts in listed_ if it is
    // placed here.
    placements_[id] = Waiting{std::move(answer), true};
}

void RedisRoomDirectory::ReserveRandom(const std::string& gameVersion, Answer<Placement> answer) {
    const std::uint64_t id = nextId_++;
    if (!Submit({DirectoryRequest::Kind::Reserve, id, RoomSpec{gameVersion}, {}, {}})) {
        answer(Fail(DirectoryProblem::Unavailable, kUnavailable));
        return;
    }
    // False, because a reserved place is in a room that exists already and must not raise listed_.
    placements_[id] = Waiting{std::move(answer), false};
}

void RedisRoomDirectory::Redeem(const std::string& ticket, const std::string& gameVersion,
                                Answer<Redeemed> answer) {
    if (!LooksLikeTicket(ticket)) {
        answer(Fail(DirectoryProblem::BadTicket, "not a ticket of this service"));
        return;
    }
    const std::uint64_t id = nextId_++;
    if (!Submit({DirectoryRequest::Kind::Redeem, id, RoomSpec{gameVersion}, {}, ticket})) {
        answer(Fail(DirectoryProblem::Unavailable, kUnavailable));
        return;
    }
    redemptions_[id] = std::move(answer);
}

void RedisRoomDirectory::ReleasePlace(const std::string& room) {
    // The id stays 0, which no parked callback has, as nextId_ starts at 1.
    DirectoryRequest request;
    request.kind = DirectoryRequest::Kind::Release;
    request.room = room;
    Submit(std::move(request));
}

void RedisRoomDirectory::RemoveRoom(const std::string& room) {
    // Lowered at once, without waiting for Redis; the test keeps the unsigned count from wrapping
    // below zero.
    if (listed_ > 0) --listed_;
    DirectoryRequest request;
    request.kind = DirectoryRequest::Kind::Remove;
    request.room = room;
    Submit(std::move(request));
}

void RedisRoomDirectory::CancelTicket(const std::string& ticket) {
    if (!LooksLikeTicket(ticket)) return;
    DirectoryRequest request;
    request.kind = DirectoryRequest::Kind::Cancel;
    request.ticket = ticket;
    Submit(std::move(request));
}

void RedisRoomDirectory::Poll() {
    if (!worker_) return;
    worker_->Collect(answers_, lines_);
    for (DirectoryLogLine& line : lines_) {
        if (log_ && line.level <= logLevel_) log_(line.level, line.event);
    }
    lines_.clear();
    // The answers may ask for more (a player's next request); they go to the next batch.
    std::vector<DirectoryAnswer> answers;
    // The swap also leaves answers_ empty for the next Collect, which appends.
    answers.swap(answers_);
    for (DirectoryAnswer& a : answers) {
        if (auto* placement = std::get_if<Result<Placement>>(&a.result)) {
            auto it = placements_.find(a.id);
            if (it == placements_.end()) continue;
            Waiting waiting = std::move(it->second);
            // Erased before the callback runs, since the callback may park a new request in the
            // same map and make the iterator invalid.
            placements_.erase(it);
            // Counted before the callback, so that it sees the new room in RoomCount.
            if (waiting.newRoom && *placement && (*placement)->Here()) ++listed_;
            waiting.answer(std::move(*placement));
        } else if (auto* redeemed = std::get_if<Result<Redeemed>>(&a.result)) {
            auto it = redemptions_.find(a.id);
            if (it == redemptions_.end()) continue;
            Answer<Redeemed> answer = std::move(it->second);
            redemptions_.erase(it);
            if (*redeemed && (*redeemed)->created) ++listed_;
            answer(std::move(*redeemed));
        }
    }
}

}  // namespace korvex::net
