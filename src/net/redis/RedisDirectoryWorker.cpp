/*
 * Keeps one server's rooms registered in the Redis directory and carries its requests there from a
 * thread of its own, so that handing in requests and fetching answers does not wait for Redis.
 * Submit queues a request, the thread turns each batch into script calls, and Collect hands over
 * the answers and log lines. The mutex guards only the two queues between the threads and the stop
 * flag; the connection, the room table and the outgoing lists belong to the thread. When Redis and
 * the room table may disagree, a flag makes the next beat send the full registration instead of a
 * heartbeat.
 */
#include "net/redis/RedisDirectoryWorker.h"

#include <pthread.h>
#include <signal.h>

#include <cstdint>
#include <cstdlib>

#include "net/redis/RandomHex.h"
#include "net/redis/RedisDirectoryScript.h"

namespace korvex::net {

namespace {

// Redis refuses EVALSHA with an error starting with NOSCRIPT when it does not hold the digest, for
// example after a restart. Such a call ran nothing, which is why RunScript may repeat it.
bool IsNoScript(const RedisReply& r) {
    return r.kind == RedisReply::Kind::Error && r.text.rfind("NOSCRIPT", 0) == 0;
}

// The texts of an array reply ("" for anything else).
std::vector<std::string> Texts(const RedisReply& r) {
    std::vector<std::string> out;
    // An item that is no text still takes its position, so Conclude can tell the replies apart by
    // their size and index. A reply without items gives an empty vector, which Conclude reads as
    // no place, no capacity or an expired ticket.
    for (const RedisReply& item : r.items)
        out.push_back(item.kind == RedisReply::Kind::Text ? item.text : std::string());
    return out;
}

// The text is what another server registered as its public address. One that does not parse
// becomes an Unavailable answer naming that server, so a player is not redirected to an address
// nobody can use.
Result<ServerAddress> AddressOf(const std::string& server, const std::string& text) {
    Result<ServerAddress> address = ServerAddress::Parse(text);
    if (!address)
        return Fail(DirectoryProblem::Unavailable,
                    "server " + server + " is registered with a bad address");
    return address;
}

}  // namespace

RedisDirectoryWorker::RedisDirectoryWorker(RedisDirectorySettings settings, std::string serverId,
                                           int maxRooms)
    : settings_(std::move(settings)), serverId_(std::move(serverId)), maxRooms_(maxRooms) {
    // Signals stay with the server's thread; a broken Redis connection must not raise SIGPIPE.
    sigset_t all, before;
    // A new thread inherits the signal mask of its creator, so everything is blocked before the
    // thread starts and there is no moment in which it could take a signal. The creator's own mask
    // comes back right after.
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    // Started in the body, not in the initializer list, so every member is initialized before Run
    // can touch it.
    thread_ = std::thread([this] { Run(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// The thread uses this object's members until it ends, so it must be joined before they are
// destroyed. Stop may have been called earlier; a second call finds nothing to join.
RedisDirectoryWorker::~RedisDirectoryWorker() {
    Stop();
}

void RedisDirectoryWorker::Submit(DirectoryRequest request) {
    {
        std::lock_guard lock(mutex_);
        // The thread tests the queue under the same mutex before it sleeps, so a request added
        // while it is busy is seen on its next pass even if the notification finds nobody waiting.
        queue_.push_back(std::move(request));
    }
    wake_.notify_one();
}

void RedisDirectoryWorker::Collect(std::vector<DirectoryAnswer>& answers,
                                   std::vector<DirectoryLogLine>& lines) {
    // The flag lets a frequent poll return without touching the mutex when there is nothing to
    // fetch.
    if (!ready_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(mutex_);
    for (DirectoryAnswer& a : answers_)
        answers.push_back(std::move(a));
    for (DirectoryLogLine& l : lines_)
        lines.push_back(std::move(l));
    answers_.clear();
    lines_.clear();
    // Reset under the mutex, together with emptying the lists. Done after unlocking, it could wipe
    // out the flag for answers the thread had just published, and they would stay unseen until the
    // next ones came.
    ready_.store(false, std::memory_order_release);
}

// Blocks until the thread has finished its current pass and one last one, which still executes the
// requests queued so far and deregisters. What these produced can be collected afterwards.
void RedisDirectoryWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

// --- the thread -----------------------------------------------------------------------------

void RedisDirectoryWorker::Run() {
    const auto beat = std::chrono::milliseconds(settings_.heartbeatMs);
    // The first beat is due at once, so the thread connects on its first pass without waiting for
    // a request.
    Clock::time_point nextBeat = Clock::now();
    std::unique_lock lock(mutex_);
    for (;;) {
        // Wakes for a stop, for a request or when the beat is due, whichever comes first.
        wake_.wait_until(lock, nextBeat, [&] { return stopping_ || !queue_.empty(); });
        std::vector<DirectoryRequest> batch;
        // Takes the whole queue and the stop flag under one lock, so requests queued before Stop
        // are in the last batch. The lock is then released for all the work with Redis, which may
        // take as long as the timeouts allow.
        batch.swap(queue_);
        const bool stop = stopping_;
        lock.unlock();

        // Connecting comes before the batch so that waiting requests can use the new link. Between
        // attempts they are refused by Execute at once instead of being held back.
        if (!link_.Connected() && !stop && Clock::now() >= nextConnect_) Connect();
        Execute(batch);
        if (stop) {
            // Takes the server and its rooms out of the directory now; if this call fails, the
            // entry still expires by itself after expiryMs. It follows Execute, so the last
            // requests are done while the server is still registered.
            if (link_.Connected()) (void)RunScript({Call({"deregister", serverId_})});
            link_.Close();
        } else if (Clock::now() >= nextBeat) {
            if (link_.Connected()) Heartbeat();
            // Moved on even when there is no connection: a beat left in the past would make
            // wait_until return immediately, and the loop would spin. Counting from now also means
            // that a slow pass delays later beats rather than causing a burst of them.
            nextBeat = Clock::now() + beat;
        }

        lock.lock();
        // The outgoing lists are filled without a lock during the pass and published here in one
        // go, in the order they were made.
        for (DirectoryAnswer& a : answersOut_)
            answers_.push_back(std::move(a));
        for (DirectoryLogLine& l : linesOut_)
            lines_.push_back(std::move(l));
        if (!answersOut_.empty() || !linesOut_.empty())
            ready_.store(true, std::memory_order_release);
        answersOut_.clear();
        linesOut_.clear();
        // Only after publishing, so the answers of the last batch are not lost.
        if (stop) return;
    }
}

// The order matters: Register builds its call with the digest that LoadScript stores, and requests
// are sent only once this server is registered. If any step fails, the link is closed, so a
// connected link implies that all three succeeded.
void RedisDirectoryWorker::Connect() {
    // Set before the attempt, so the pause is measured from its start: with a heartbeat of 1000 ms
    // and an attempt that fails after 500 ms, the next one may begin 500 ms later.
    nextConnect_ = Clock::now() + std::chrono::milliseconds(settings_.heartbeatMs);
    Result<void> connected = link_.Connect(settings_.url, settings_.timeoutMs);
    if (connected) connected = LoadScript();
    if (connected) connected = Register();
    if (!connected) {
        link_.Close();
        // Only the first failure of an outage is logged. The flag is shared with Lost and cleared
        // by the next successful connection.
        if (!down_)
            Log(LogLevel::Warn, LogEvent("directory_unavailable",
                                         "room directory unavailable (" + connected.error() +
                                             "); new joins are refused until it is back")
                                    .With("reason", connected.error()));
        down_ = true;
        return;
    }
    Log(LogLevel::Info,
        LogEvent(everConnected_ ? "directory_back" : "directory_connected",
                 std::string(everConnected_ ? "room directory back at " : "room directory at ") +
                     settings_.url.Redacted() + ": server " + serverId_ + " at " +
                     settings_.publicAddress.ToString() + " with " + std::to_string(rooms_.size()) +
                     " rooms")
            .With("directory", settings_.url.Redacted())
            .With("server_id", serverId_)
            .With("public_address", settings_.publicAddress.ToString())
            .With("rooms", rooms_.size()));
    everConnected_ = true;
    down_ = false;
}

// Closes the link and marks the state as doubtful, but answers no request: Execute does that for
// its own batch. Run connects again on a later pass.
void RedisDirectoryWorker::Lost(const std::string& why) {
    link_.Close();
    // A call that broke may or may not have been done: everything is registered anew.
    registerAgain_ = true;
    if (!down_)
        Log(LogLevel::Warn,
            LogEvent("directory_unavailable", "room directory unavailable (" + why +
                                                  "); new joins are refused until it is back")
                .With("reason", why));
    down_ = true;
}

// SCRIPT LOAD returns the digest by which EVALSHA finds the script, and Call puts it into each
// call. A failure is only returned; closing the link is left to the caller.
Result<void> RedisDirectoryWorker::LoadScript() {
    Result<RedisReply> r = link_.Call({"SCRIPT", "LOAD", kRedisDirectoryScript});
    if (!r) return r.failure();
    if (r->kind != RedisReply::Kind::Text) return Fail("the script was refused: " + r->text);
    sha_ = r->text;
    return Ok();
}

std::vector<std::string> RedisDirectoryWorker::Call(std::initializer_list<std::string> args) const {
    // The "0" tells Redis that no key names follow, so everything after it lands in ARGV and the
    // operation name is ARGV[1]. RunScript replaces the digest at index 1, so the two must agree
    // on this layout.
    std::vector<std::string> call{"EVALSHA", sha_, "0"};
    call.insert(call.end(), args);
    return call;
}

// Gives the replies in the order of the calls. On failure it has already called Lost, so callers
// need only deal with their own requests. An error reply other than NOSCRIPT is not a failure here
// and is passed on for the caller to judge.
Result<std::vector<RedisReply>> RedisDirectoryWorker::RunScript(
    const std::vector<std::vector<std::string>>& calls) {
    Result<std::vector<RedisReply>> replies = link_.Run(calls);
    if (!replies) {
        Lost(replies.error());
        return replies;
    }
    // Calls in one run may be answered differently, since each is a separate script execution, so
    // every reply is looked at.
    bool forgotten = false;
    for (const RedisReply& r : *replies)
        forgotten = forgotten || IsNoScript(r);
    if (!forgotten) return replies;
    // A call refused for want of the script did nothing; it is made again.
    Result<void> loaded = LoadScript();
    if (!loaded) {
        Lost(loaded.error());
        return loaded.failure();
    }
    // Repeats only the refused calls, because the others have taken effect and a second reserve
    // would take a second place. If calls 1 and 2 of 0, 1 and 2 were refused, the new list holds
    // them at 0 and 1.
    std::vector<std::vector<std::string>> again;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (!IsNoScript((*replies)[i])) continue;
        again.push_back(calls[i]);
        again.back()[1] = sha_;
    }
    Result<std::vector<RedisReply>> redone = link_.Run(again);
    if (!redone) {
        Lost(redone.error());
        return redone;
    }
    std::size_t next = 0;
    for (RedisReply& r : *replies) {
        // Walks the replies in the same order as the loop above, so the n-th refused call receives
        // the n-th new reply. A call refused once more keeps its error and is not tried a third
        // time.
        if (IsNoScript(r)) r = std::move((*redone)[next++]);
    }
    return replies;
}

// Sends the full room table, from which the script also drops the rooms this server no longer
// holds. It bypasses RunScript, so a lost script comes back as an error here, and the caller must
// close the link on failure.
Result<void> RedisDirectoryWorker::Register() {
    std::vector<std::string> call =
        Call({"register", serverId_, settings_.publicAddress.ToString(), std::to_string(maxRooms_),
              std::to_string(settings_.expiryMs), std::to_string(Players()),
              std::to_string(rooms_.size())});
    for (const auto& [name, room] : rooms_) {
        // Six values per room in exactly the order the script reads them; a field added here must
        // be added to the script's stride of 6 as well.
        call.insert(call.end(), {name, room.spec.gameVersion, std::to_string(room.spec.maxPlayers),
                                 std::to_string(room.players), room.spec.visible ? "1" : "0",
                                 room.spec.open ? "1" : "0"});
    }
    Result<RedisReply> r = link_.Call(call);
    if (!r) return r.failure();
    if (r->kind == RedisReply::Kind::Error) return Fail("registering refused: " + r->text);
    // Cleared only after Redis accepted the registration, so a failed one stays due.
    registerAgain_ = false;
    return Ok();
}

void RedisDirectoryWorker::Heartbeat() {
    if (registerAgain_) {
        // Registering renews the server's entry too, so it replaces this beat. If it fails,
        // closing the link leads to Connect, which loads the script again before registering.
        if (Result<void> r = Register(); !r) Lost(r.error());
        return;
    }
    Result<std::vector<RedisReply>> r =
        RunScript({Call({"heartbeat", serverId_, std::to_string(settings_.expiryMs),
                         std::to_string(Players()), std::to_string(rooms_.size())})});
    // RunScript has already closed the link and noted the loss.
    if (!r) return;
    const RedisReply& reply = r->front();
    if (reply.kind == RedisReply::Kind::Integer && reply.integer == 1) return;
    // A 0 is logged as "expired" whether the server's entry is gone, the number of rooms differs
    // from ours or one of the rooms' own entries is missing. One full registration answers all
    // three cases.
    const std::string why =
        reply.kind == RedisReply::Kind::Error ? reply.text : std::string("expired");
    Log(LogLevel::Info, LogEvent("directory_registering_again",
                                 "the room directory did not hold this server as it is (" + why +
                                     "); registering again")
                            .With("reason", why));
    if (Result<void> again = Register(); !again) Lost(again.error());
}

int RedisDirectoryWorker::Players() const {
    int n = 0;
    for (const auto& [name, room] : rooms_)
        n += room.players;
    return n;
}

// --- requests -------------------------------------------------------------------------------

void RedisDirectoryWorker::Execute(std::vector<DirectoryRequest>& batch) {
    // Works in two passes: the first turns the batch into calls, the second matches the replies to
    // the requests. Release and Remove change the room table in the first pass, whether or not
    // Redis can be reached; Reserve, Place and Redeem change it only when their reply confirms it.
    if (batch.empty()) return;
    const std::string ttl = std::to_string(settings_.expiryMs);
    const std::string ticketMs = std::to_string(settings_.ticketMs);
    // The room name and ticket each request may use, and its call (none: nothing to tell).
    std::vector<std::string> names(batch.size()), tickets(batch.size());
    std::vector<std::vector<std::string>> calls;
    // Maps a request to its call, with SIZE_MAX for none. A Reserve, a Release for an unknown room
    // and a Place give 0, SIZE_MAX and 1.
    std::vector<std::size_t> callOf(batch.size(), SIZE_MAX);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const DirectoryRequest& q = batch[i];
        std::vector<std::string> call;
        switch (q.kind) {
            case DirectoryRequest::Kind::Reserve:
                // Made before it is known whether it will be needed: the script stores it only
                // when the place is on another server.
                tickets[i] = RandomHex(kTicketBytes);
                call = Call({"reserve", serverId_, q.spec.gameVersion, tickets[i], ticketMs});
                break;
            case DirectoryRequest::Kind::Place:
                tickets[i] = RandomHex(kTicketBytes);
                // The counter only grows, so a name that goes unused is skipped and never given to
                // a later room. With the server id "a7", the third name is "a7-3", whether or not
                // the first two became rooms.
                names[i] = serverId_ + "-" + std::to_string(++roomsNamed_);
                call = Call({"place", serverId_, q.spec.gameVersion,
                             std::to_string(q.spec.maxPlayers), q.spec.visible ? "1" : "0",
                             q.spec.open ? "1" : "0", tickets[i], ticketMs, names[i], ttl});
                break;
            case DirectoryRequest::Kind::Redeem:
                // Needed only if the ticket is for a new room; for a place in an existing room the
                // script ignores it.
                names[i] = serverId_ + "-" + std::to_string(++roomsNamed_);
                call = Call({"redeem", serverId_, q.ticket, q.spec.gameVersion, names[i], ttl});
                break;
            case DirectoryRequest::Kind::Release: {
                // This server's count is the truth; Redis is told the new figure.
                auto it = rooms_.find(q.room);
                // Leaving the call empty is how a request says that Redis need not hear of it.
                if (it == rooms_.end()) break;
                if (it->second.players > 0) --it->second.players;
                call = Call({"players", q.room, std::to_string(it->second.players)});
                break;
            }
            case DirectoryRequest::Kind::Remove:
                if (rooms_.erase(q.room) == 0) break;
                call = Call({"remove", q.room});
                break;
            case DirectoryRequest::Kind::Cancel:
                // The script compares the server id with the one that asked for the ticket, so a
                // server can cancel only tickets it obtained itself.
                call = Call({"cancel", serverId_, q.ticket});
                break;
        }
        if (call.empty()) continue;
        callOf[i] = calls.size();
        calls.push_back(std::move(call));
    }
    // Nobody is left without an answer here, since the kinds that expect one always make a call.
    if (calls.empty()) return;
    if (!link_.Connected()) {
        // Releases and removals in this batch are already in the room table but not in Redis; the
        // next registration carries them over.
        registerAgain_ = true;
        for (const DirectoryRequest& q : batch)
            Unreachable(q, "the room directory is unavailable; try again later");
        return;
    }
    Result<std::vector<RedisReply>> replies = RunScript(calls);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        // After a broken run it is unknown which calls took effect, so the whole batch is treated
        // as refused. Lost has already asked for a new registration.
        if (!replies) {
            Unreachable(batch[i], "the room directory is unavailable; try again later");
        } else if (callOf[i] != SIZE_MAX) {
            Conclude(batch[i], names[i], tickets[i], (*replies)[callOf[i]]);
        }
    }
}

// Answers the kinds that wait for a result, each with the result type that belongs to it:
// Placement for Reserve and Place, Redeemed for Redeem.
void RedisDirectoryWorker::Unreachable(const DirectoryRequest& request, const std::string& why) {
    switch (request.kind) {
        case DirectoryRequest::Kind::Reserve:
        case DirectoryRequest::Kind::Place:
            Answer(request.id, Result<Placement>(Fail(DirectoryProblem::Unavailable, why)));
            break;
        case DirectoryRequest::Kind::Redeem:
            Answer(request.id, Result<Redeemed>(Fail(DirectoryProblem::Unavailable, why)));
            break;
        // A Cancel that did not arrive is not repeated: its ticket and promise lapse in Redis
        // after ticketMs.
        default:
            break;  // the rooms' truth is here, and goes to Redis with the next registration
    }
}

// Turns one script reply into a change of the room table and exactly one answer for Reserve, Place
// or Redeem. The reply's shape decides the case, so the tests on size and first text must follow
// what the script returns.
void RedisDirectoryWorker::Conclude(const DirectoryRequest& q, const std::string& name,
                                    const std::string& ticket, const RedisReply& reply) {
    if (reply.kind == RedisReply::Kind::Error) {
        Log(LogLevel::Warn,
            LogEvent("directory_refused", "the room directory refused a call: " + reply.text)
                .With("reason", reply.text));
        // The link still works and stays open; only the next beat becomes a full registration.
        registerAgain_ = true;
        Unreachable(q, "the room directory refused the request; try again later");
        return;
    }
    const std::vector<std::string> t = Texts(reply);
    switch (q.kind) {
        case DirectoryRequest::Kind::Reserve: {
            // Two texts are a room and this server's id, three are a room, its server and that
            // server's address. Testing contains first keeps operator[] from creating an empty
            // room for a name not held here.
            if (t.size() == 2 && t[1] == serverId_ && rooms_.contains(t[0])) {
                ++rooms_[t[0]].players;
                Answer(q.id, Result<Placement>(Placement{t[0], {}, {}}));
            } else if (t.size() == 3) {
                Result<ServerAddress> address = AddressOf(t[1], t[2]);
                // A redirect carries the ticket and address and leaves the room name empty, while
                // a place on this server carries only the name.
                Answer(q.id, address ? Result<Placement>(Placement{{}, ticket, *address})
                                     : Result<Placement>(address.failure()));
            } else {
                // A place taken in a room this server no longer holds is put right by
                // registering anew.
                if (t.size() == 2) registerAgain_ = true;
                Answer(q.id, Result<Placement>(Fail(DirectoryProblem::NoFreePlace,
                                                    "no open room with a free place")));
            }
            return;
        }
        case DirectoryRequest::Kind::Place: {
            if (t.size() == 2 && t[0] == "here") {
                // The script has already stored the room with one player, the one who asked, so
                // the table starts at 1 too.
                rooms_[name] = HeldRoom{q.spec, 1};
                Answer(q.id, Result<Placement>(Placement{name, {}, {}}));
            } else if (t.size() == 3 && t[0] == "there") {
                Result<ServerAddress> address = AddressOf(t[1], t[2]);
                Answer(q.id, address ? Result<Placement>(Placement{{}, ticket, *address})
                                     : Result<Placement>(address.failure()));
            } else {
                Answer(q.id, Result<Placement>(Fail(DirectoryProblem::NoCapacity,
                                                    "the servers hold no more rooms")));
            }
            return;
        }
        case DirectoryRequest::Kind::Redeem: {
            // The starting value covers the "expired" reply as well as any reply that matches none
            // of the cases below.
            Result<Redeemed> out = Fail(DirectoryProblem::BadTicket, "the ticket has expired");
            // Must come before the plain "join" test further down, which is meant for rooms this
            // server does not hold.
            if (t.size() == 2 && t[0] == "join" && rooms_.contains(t[1])) {
                HeldRoom& room = rooms_[t[1]];
                ++room.players;
                out = Redeemed{t[1], false, room.spec};
            } else if (t.size() == 6 && t[0] == "create") {
                // The settings are those given when the room was asked for, passed along in the
                // ticket. Texts 2 to 5 are version, size, visible and open, so a size of "8" with
                // "1" and "0" gives 8 places, visible and not open.
                RoomSpec spec{t[2], std::atoi(t[3].c_str()), t[4] == "1", t[5] == "1"};
                rooms_[name] = HeldRoom{spec, 1};
                out = Redeemed{name, true, spec};
            } else if (t.size() == 2 && t[0] == "join") {
                // Redis has counted the player into a room that is not in the table. Registering
                // anew makes the script drop that room.
                registerAgain_ = true;
                out = Fail(DirectoryProblem::RoomGone, "the room has closed");
            } else if (!t.empty() && t[0] == "elsewhere") {
                // The script returns this, like the version mismatch, before deleting the ticket,
                // so the ticket can still be redeemed where it fits until it lapses. A closed or
                // full room, by contrast, has used it up.
                out = Fail(DirectoryProblem::BadTicket, "the ticket is for another server");
            } else if (!t.empty() && t[0] == "version") {
                out = Fail(DirectoryProblem::BadTicket, "the ticket is for another game version");
            } else if (!t.empty() && t[0] == "closed") {
                out = Fail(DirectoryProblem::RoomGone, "the room has closed");
            } else if (!t.empty() && t[0] == "full") {
                out = Fail(DirectoryProblem::RoomGone, "the room has filled up");
            }
            Answer(q.id, std::move(out));
            return;
        }
        // Release, Remove and Cancel expect no answer, and an error reply to them was dealt with
        // above.
        default:
            return;
    }
}

void RedisDirectoryWorker::Answer(std::uint64_t id,
                                  std::variant<Result<Placement>, Result<Redeemed>> result) {
    // Needs no lock, as only the thread touches this list; Run hands it over at the end of the
    // pass.
    answersOut_.push_back(DirectoryAnswer{id, std::move(result)});
}

void RedisDirectoryWorker::Log(LogLevel level, LogEvent event) {
    linesOut_.push_back(DirectoryLogLine{level, std::move(event)});
}

}  // namespace korvex::net
