#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/Result.h"
#include "core/network/ServerAddress.h"
#include "net/server/ServerLog.h"

namespace korvex::net {

// What a room is: the players' game version, its size, and whether join-random finds it.
struct RoomSpec {
    std::string gameVersion;
    int maxPlayers = 40;
    bool visible = true;
    bool open = true;
};

// Where a player goes: a place in a room of this server (`room`), or a ticket for the server
// that holds the room, or will make it, at `server`.
struct Placement {
    std::string room;
    std::string ticket;
    ServerAddress server;
    bool Here() const { return ticket.empty(); }
};

// What a ticket bought on this server: a place in `room`, or a new room of `spec` named `room`
// with that place taken.
struct Redeemed {
    std::string room;
    bool created = false;
    RoomSpec spec;
};

// The server a directory serves: the port it listens on and how many rooms it may hold.
struct DirectoryHost {
    std::uint16_t port = 0;
    int maxRooms = 100;
};

// How a directory request failed.
enum class DirectoryProblem {
    NoFreePlace,  // no visible, open room of this version has a place
    NoCapacity,   // no server may hold another room
    BadTicket,    // expired, used, for another server or another game version
    RoomGone,     // the room closed or filled up before the ticket came
    Unavailable,  // the shared directory cannot be reached
};

// Where rooms are found: which rooms exist, for which game version, and how many of their
// places are taken or promised. Reservations are atomic, so however many players ask at the
// same instant (on however many servers), no room is promised more places than it has.
//
// Requests are answered through their callback on the server's thread: at once by a directory
// in memory, from Poll by one that has to ask elsewhere. A place or room that an answer gives
// and the server cannot use (its player left meanwhile) is handed back with ReleasePlace or
// RemoveRoom.
class RoomDirectory {
public:
    template <class T>
    using Answer = std::function<void(Result<T>)>;

    virtual ~RoomDirectory() = default;

    // The server has started listening.
    virtual void Attach(const DirectoryHost& host) = 0;
    // Places a new room where there is capacity, its creator's place taken. Fails with
    // NoCapacity or Unavailable.
    virtual void CreateRoom(const RoomSpec& spec, Answer<Placement> answer) = 0;
    // Takes a place in a random visible, open room of this version with a free place. Fails
    // with NoFreePlace or Unavailable.
    virtual void ReserveRandom(const std::string& gameVersion, Answer<Placement> answer) = 0;
    // A redirected player presents the ticket another server gave it. Fails with BadTicket,
    // RoomGone or Unavailable.
    virtual void Redeem(const std::string& ticket, const std::string& gameVersion,
                        Answer<Redeemed> answer) = 0;
    // Gives a place of a room here back (its player left, or never came).
    virtual void ReleasePlace(const std::string& room) = 0;
    // A room here has closed.
    virtual void RemoveRoom(const std::string& room) = 0;
    // The player a ticket of this server was given no longer needs it (it asked for another
    // place or went): the place or room it promised is given back at once. A ticket already
    // redeemed or lapsed is left alone.
    virtual void CancelTicket(const std::string& ticket) { (void)ticket; }
    // Delivers the answers that have come (and the directory's log lines).
    virtual void Poll() {}
    // Leaves the directory: this server's rooms are no longer offered.
    virtual void Close() {}
    // Rooms of this server in the directory.
    virtual std::size_t RoomCount() const = 0;
    virtual void SetLogSink(LogSink sink, LogLevel level) {
        (void)sink;
        (void)level;
    }
};

}  // namespace korvex::net
