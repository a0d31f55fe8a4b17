#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/network/NetworkView.h"
#include "core/network/RoomMessageReceiver.h"
#include "core/network/RoomServiceListener.h"
#include "core/network/StreamObserver.h"
#include "core/scene/Scene.h"
#include "net/client/RoomClient.h"
#include "net/client/RoomConnection.h"
#include "net/server/RoomServer.h"
#include "support/HangGuard.h"

namespace korvex::test {

// Every notice as a line: "connected", "join failed", "joined", "left 2", "master 3",
// "failed: <reason>", "disconnected: <reason>".
class NoticeLog : public RoomServiceListener {
public:
    void OnConnectedToMaster() override { lines.push_back("connected"); }
    void OnJoinRandomFailed(const std::string&) override { lines.push_back("join failed"); }
    void OnConnectionFailed(const std::string& reason) override {
        lines.push_back("failed: " + reason);
    }
    void OnJoinedRoom() override { lines.push_back("joined"); }
    void OnPlayerLeft(const RoomPlayer& p) override {
        lines.push_back("left " + std::to_string(p.number));
    }
    void OnMasterClientChanged(const RoomPlayer& p) override {
        lines.push_back("master " + std::to_string(p.number));
    }
    void OnDisconnected(const std::string& reason) override {
        lines.push_back("disconnected: " + reason);
    }
    bool Has(const std::string& line) const;
    std::vector<std::string> lines;
};

// The component of the test object template "probe": its state is a counter, a label and
// its position; it keeps every room message that reaches it.
class Probe : public Behaviour, public StreamObserver, public RoomMessageReceiver {
public:
    void OnStreamState(StateStream& stream, const MessageInfo& info) override;
    void OnRoomMessage(const RoomMessage& message) override {
        if (onMessage) onMessage(message);
        messages.push_back(message);
    }

    int counter = 0;
    std::string label = "probe";
    int statesRead = 0;
    int lastSender = 0;
    std::int64_t lastSendTimeMs = 0;
    std::vector<RoomMessage> messages;
    std::function<void(const RoomMessage&)> onMessage;
};
Template ProbeTemplate();

// A game: a scene with a room client, the probe template registered, and a scene view
// (ID 1) on an object named "manager" whose Probe takes the messages sent through it.
struct Game {
    explicit Game(net::RoomClientSettings settings);
    ~Game();
    Scene scene;
    std::unique_ptr<net::RoomClient> client;
    NoticeLog notices;
    NetworkView* managerView = nullptr;
    Probe* manager = nullptr;

    net::RoomClient& Room() { return *client; }
    // The probe of the networked object with this view ID here, or nullptr.
    Probe* ProbeOf(int viewId) const;
    int ProbeCount() const;
};

// A loopback port no socket of this type is bound to at the moment (SOCK_DGRAM, SOCK_STREAM).
std::uint16_t FreeLoopbackPort(int socketType);

// Runs a frame of each game until `done` holds; false once `seconds` (the hang guard) passed.
bool PumpGames(const std::vector<Game*>& games, const std::function<bool()>& done,
               double seconds = HangGuardSeconds());

// Records what a raw connection receives.
class MessageLog : public net::ConnectionHandler {
public:
    void OnServerMessage(const net::ServerMessage& message) override;
    void OnConnectionClosed(const std::string& reason, bool) override {
        closed = true;
        closeReason = reason;
    }
    template <class T>
    int Count() const {
        int n = 0;
        for (const auto& m : kinds)
            n += m == typeid(T).name() ? 1 : 0;
        return n;
    }
    std::vector<std::string> kinds;  // typeid names, in arrival order
    std::vector<net::Joined> joined;
    std::vector<net::RoomMessageRelay> relays;  // item blocks cleared
    std::vector<net::ServerError> errors;
    int statesReceived = 0;
    std::vector<std::uint32_t> stateSendTimes;  // of every bundle entry, in arrival order
    bool closed = false;
    std::string closeReason;
};

// A bare protocol client on a RoomConnection, for the server's checks and for crowds.
struct RawClient {
    net::RoomConnection connection;
    MessageLog log;
    void Service() { connection.Service(log); }
    bool Greeted() const { return connection.IsGreeted(); }
    bool InRoom() const { return !log.joined.empty(); }
};

// Sends one message from a bare client at once.
inline void Send(RawClient& c, const net::ClientMessage& m) {
    c.connection.Send(m);
    c.connection.Flush();
}

// A server on a free loopback port and the loop that services it and the games.
struct Network {
    explicit Network(net::ServerSettings settings = Defaults());
    static net::ServerSettings Defaults();
    net::RoomClientSettings ClientSettings() const;

    Game& AddGame();
    RawClient& AddRaw(const std::string& version = "1.0", const std::string& name = "raw");
    // Services everything (one frame of each game) until `done` holds; false after `seconds`.
    bool PumpUntil(const std::function<bool()>& done, double seconds = HangGuardSeconds());
    // Services everything for this long.
    void PumpFor(double seconds);
    // Connects and joins a room: the first game creates it, the others join it.
    bool JoinAll();

    net::RoomServer server;
    std::vector<std::unique_ptr<Game>> games;
    std::vector<std::unique_ptr<RawClient>> raws;
};

}  // namespace korvex::test
