#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Result.h"
#include "net/protocol/ClientMessages.h"
#include "net/protocol/Protocol.h"
#include "net/protocol/ServerMessages.h"
#include "net/server/OffenceLog.h"
#include "net/server/Room.h"
#include "net/server/RoomDirectory.h"
#include "net/server/ServerLog.h"
#include "net/server/ServerSettings.h"
#include "net/server/ServerStats.h"
#include "net/server/Session.h"
#include "net/transport/Transport.h"

namespace korvex::net {

// The room server: greets clients, finds and creates rooms through the directory, relays
// objects, room messages and state bundles, and enforces the rules (docs/protocol.md). It
// trusts no client: it stamps every sender, checks every view's owner and every limit, and
// closes a connection that breaks the protocol with a reason while serving everyone else on.
//
// It serves on every listener it holds, one per transport (MakeListeners, unless it is given
// its own), all on its port; the links they take in are its sessions, whatever carries them.
//
// It has no thread of its own: korvex-server calls Service and Wait in a loop; a game that
// hosts it calls Service from its frame loop.
class RoomServer {
public:
    explicit RoomServer(ServerSettings settings, std::unique_ptr<RoomDirectory> directory = {},
                        std::vector<std::unique_ptr<Listener>> listeners = {});
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Listens; fails when the address is taken or cannot be used.
    Result<void> Start();
    bool Started() const { return started_; }
    // The bound port (the chosen one when the settings asked for port 0).
    std::uint16_t Port() const;

    // Receives and handles what has arrived, sends the bundles that are due and flushes.
    // Never blocks.
    void Service();
    // Sleeps until there is work: the next bundle, a short while when clients are connected,
    // or at most maxMs for the first datagram when nobody is.
    void Wait(int maxMs);
    // Tells every client the server is going and stops listening.
    void Shutdown();

    void SetLogSink(LogSink sink, LogLevel level);
    ServerStats Stats() const;
    // Microseconds on the server clock, the room clock of every room.
    std::int64_t NowUs() const;
    // The server clock is the steady clock of this machine (net::SteadyMicros) minus this.
    std::int64_t ClockStartUs() const { return startUs_; }
    const ServerSettings& Settings() const { return settings_; }

private:
    void OnConnect(Link& link, std::uint32_t word);
    void OnReceive(Session& s, const LinkEvent& event);
    void OnDisconnect(Link& link);
    // Until something arrives on any listener, at most this long.
    void WaitForTraffic(int maxMs);

    void Handle(Session& s, const Hello& m);
    void Handle(Session& s, const JoinRandom& m);
    void Handle(Session& s, const CreateRoom& m);
    void Handle(Session& s, const LeaveRoom& m);
    void Handle(Session& s, const InstantiateRequest& m);
    void Handle(Session& s, const RoomMessageRequest& m);
    void Handle(Session& s, const StateUpdate& m);
    void Handle(Session& s, const Ping& m);
    void Handle(Session& s, const Redeem& m);

    // Room requests go one at a time: a request that comes while the directory is still
    // answering the last one waits its turn.
    void Request(Session& s, RoomRequest request);
    void Begin(Session& s, const JoinRandom& m);
    void Begin(Session& s, const CreateRoom& m);
    void Begin(Session& s, const LeaveRoom& m);
    void Begin(Session& s, const Redeem& m);
    void Answered(Session& s);
    // The session an answer is for, unless it has gone meanwhile.
    Session* Find(std::size_t index, std::uint64_t serial);
    void OnReserved(std::size_t index, std::uint64_t serial, Result<Placement> placement);
    void OnPlaced(std::size_t index, std::uint64_t serial, const RoomSpec& spec,
                  Result<Placement> placement);
    void OnRedeemed(std::size_t index, std::uint64_t serial, bool newRoom,
                    Result<Redeemed> redeemed);
    // Joins a room of this server the directory gave a place in, or hands the place back.
    void JoinPlace(Session& s, const std::string& room);
    // Makes the room the directory placed here and puts its creator in it.
    void OpenRoom(Session& s, const std::string& name, const RoomSpec& spec);
    void SendRedirect(Session& s, const Placement& placement, bool newRoom);

    void Join(Session& s, Room& room);
    void Leave(Session& s);
    // Closes the connection with a reason; the player leaves its room at once. `detail` is the
    // Error's number at fault (a view ID), if any.
    void Kick(Session& s, ErrorCode code, const std::string& reason, std::uint32_t detail = 0);
    // Turns a connection away as it arrives, without a session.
    void Refuse(Link& link, ErrorCode code, const std::string& why);
    // The connection outside a room that has asked for nothing the longest, or nullptr.
    Session* LongestIdle();
    // A promise of a place elsewhere that the player no longer needs goes back at once.
    void GiveBackPromise(Session& s);
    // A message over a rate limit: dropped, and counted against the player's tolerance.
    bool Allow(Session& s, TokenBucket& bucket);

    void Queue(Session& s, std::span<const std::uint8_t> message);
    void Queue(Session& s, const ServerMessage& message);
    void QueueToRoom(Room& room, std::span<const std::uint8_t> message, const Session* except);
    void FlushSession(Session& s);
    void FlushQueued();
    void AddToBundle(Room& room, const StateUpdate& m);
    void SendBundle(Room& room);
    void SendDueBundles();
    void Housekeeping();
    void FreeSession(Session& s);
    void BeginClosing(Session& s);

    std::uint32_t ClampSendTime(std::uint32_t claimed) const;
    double SecondsInRoom(const Session& s) const;
    std::uint32_t NextViewBlock();
    void Log(LogLevel level, const LogEvent& event) const;
    std::string Who(const Session& s) const;
    // A log event about a connection: its sentence starts with Who, its fields name it.
    LogEvent SessionEvent(const Session& s, const char* event, const std::string& rest) const;

    ServerSettings settings_;
    std::unique_ptr<RoomDirectory> directory_;
    std::vector<std::unique_ptr<Listener>> listeners_;
    bool started_ = false;
    std::int64_t startUs_ = 0;
    std::vector<Session> sessions_;          // as many as the listeners hold links
    std::vector<std::size_t> freeSessions_;  // their free slots
    std::vector<std::size_t> queued_;        // sessions with reliable messages to flush
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
    std::vector<Room*> streaming_;  // rooms with a bundle open
    std::uint64_t nextSerial_ = 1;
    std::uint32_t nextViewBlock_ = 0;
    std::int64_t nextHousekeepingUs_ = 0;
    std::size_t activeSessions_ = 0;                   // every session not free, closing ones too
    std::size_t openSessions_ = 0;                     // greeting, in the lobby or in a room
    std::unordered_map<std::string, int> perAddress_;  // sessions by IP address
    OffenceLog offences_;
    LogSink log_;
    LogLevel logLevel_ = LogLevel::Info;
    ServerStats counters_;
    std::vector<std::uint8_t> scratch_;
    std::vector<Link*> members_;  // a room's links on one listener
};

}  // namespace korvex::net
