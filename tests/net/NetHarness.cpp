/*
 * Builds a room server and its clients inside one test process and drives them from the calling
 * thread with polling loops. Network starts the server in its constructor, so the port is known
 * when client settings are made. Each pass of PumpUntil services the server, runs a frame of each
 * game, services the raw connections and then the server again before asking the test's condition.
 * PumpGames is the loop for games without a Network. Probes and logs record what arrives, for the
 * conditions and checks to read.
 */
#include "NetHarness.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "net/host/HostedRoomServer.h"

namespace korvex::test {

bool NoticeLog::Has(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// One method serves both directions, so the reads must follow the writes in order and type:
// counter, label, position. The counter goes up before it is written, which gives each state a new
// number that a receiver can watch for.
void Probe::OnStreamState(StateStream& stream, const MessageInfo& info) {
    if (stream.IsWriting()) {
        stream.Write(++counter);
        stream.Write(label);
        stream.Write(Xform().Position());
        return;
    }
    Result<int> c = stream.Read<int>();
    Result<std::string> l = stream.Read<std::string>();
    Result<Vec3> p = stream.Read<Vec3>();
    // Nothing is applied until all three reads succeed, so a short or mismatched state leaves the
    // probe as it was and isn't counted.
    if (!c || !l || !p) return;
    counter = *c;
    label = *l;
    Xform().SetPosition(*p);
    ++statesRead;
    lastSender = info.sender;
    lastSendTimeMs = info.sendTimeMs;
}

Template ProbeTemplate() {
    return Template{"probe", [](SceneObject& root) {
                        root.AddComponent<NetworkView>();
                        root.AddComponent<Probe>();
                    }};
}

Game::Game(net::RoomClientSettings settings) {
    // A game hosts when it has no server to go to, as the game does.
    if (!settings.hostLocally) settings.hostLocally = net::HostRoomServer();
    client = std::make_unique<net::RoomClient>(scene, std::move(settings));
    client->SetListener(&notices);
    client->RegisterTemplate("probe", ProbeTemplate());
    SceneObject& o = scene.CreateObject("manager");
    managerView = &o.AddComponent<NetworkView>();
    managerView->sceneViewId = 1;
    manager = &o.AddComponent<Probe>();
}

Game::~Game() {
    // `notices` is declared after `client` and is therefore destroyed first. Detaching it here
    // keeps the client from calling a dead listener while it shuts down.
    client->SetListener(nullptr);
}

Probe* Game::ProbeOf(int viewId) const {
    NetworkView* view = client->FindView(viewId);
    return view != nullptr ? view->Object().GetComponent<Probe>() : nullptr;
}

int Game::ProbeCount() const {
    int n = 0;
    for (Probe* p : scene.FindComponents<Probe>(true)) {
        // An object whose destruction was requested can still be found in the scene, so it is
        // skipped, as is the manager's own probe.
        if (!p->Object().IsDestroyRequested() && p != manager) ++n;
    }
    return n;
}

std::uint16_t FreeLoopbackPort(int socketType) {
    const int s = socket(AF_INET, socketType, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 from the initializer, which lets the system choose one; getsockname then
    // reads the choice back.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    close(s);
    return ntohs(a.sin_port);
}

bool PumpGames(const std::vector<Game*>& games, const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is asked before any frame, so one that already holds runs none. PumpUntil
    // differs: it makes at least one full pass.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        for (Game* g : games)
            g->scene.RunFrame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void MessageLog::OnServerMessage(const net::ServerMessage& message) {
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            // Count<T> compares against the same typeid names, so T has to be the decayed type
            // here.
            kinds.push_back(typeid(T).name());
            if constexpr (std::is_same_v<T, net::Joined>) joined.push_back(m);
            if constexpr (std::is_same_v<T, net::RoomMessageRelay>) {
                relays.push_back(m);
                relays.back().args = {};
            }
            if constexpr (std::is_same_v<T, net::ServerError>) errors.push_back(m);
            if constexpr (std::is_same_v<T, net::StateBundle>) {
                // A bundle counts as many states as it has entries, not as one.
                statesReceived += static_cast<int>(m.entries.size());
                for (const net::StateEntry& e : m.entries)
                    stateSendTimes.push_back(e.sendTime);
            }
        },
        message);
}

net::ServerSettings Network::Defaults() {
    net::ServerSettings s;
    s.bindAddress = "127.0.0.1";
    s.port = 0;
    // The crowds of the tests all come from 127.0.0.1; the per-address cap has a test of its own.
    s.maxPerAddress = net::kMaxServerConnections;
    return s;
}

Network::Network(net::ServerSettings settings) : server(std::move(settings)) {
    Result<void> started = server.Start();
    // A constructor has no result to return, so a failed start throws and no Network exists
    // without a running server.
    if (!started) throw std::runtime_error(started.error());
}

net::RoomClientSettings Network::ClientSettings() const {
    net::RoomClientSettings s;
    s.server = ServerAddress{"127.0.0.1", server.Port()};
    s.connection.timeoutMs = 2000;
    return s;
}

Game& Network::AddGame() {
    games.push_back(std::make_unique<Game>(ClientSettings()));
    return *games.back();
}

RawClient& Network::AddRaw(const std::string& version, const std::string& name) {
    raws.push_back(std::make_unique<RawClient>());
    RawClient& raw = *raws.back();
    Result<void> r = raw.connection.Connect(*ClientSettings().server, version, name);
    if (!r) throw std::runtime_error(r.error());
    return raw;
}

bool Network::PumpUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        server.Service();
        for (auto& g : games)
            g->scene.RunFrame(1.0 / 60);
        for (auto& r : raws)
            r->Service();
        // The second service takes in what the games and raw clients just sent, so the condition
        // sees the server's state after this pass's requests.
        server.Service();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void Network::PumpFor(double seconds) {
    PumpUntil([] { return false; }, seconds);
}

bool Network::JoinAll() {
    // Games join one after another: each must reach the master before it asks for a room, and the
    // first game's room must exist before the others join at random.
    for (std::size_t i = 0; i < games.size(); ++i) {
        Game& g = *games[i];
        if (!g.Room().Connect("1.0", "player" + std::to_string(i + 1))) return false;
        if (!PumpUntil([&] { return g.Room().State() == RoomServiceState::ConnectedToMaster; }))
            return false;
        if (i == 0 ? !g.Room().CreateRoom() : !g.Room().JoinRandomRoom()) return false;
        if (!PumpUntil([&] { return g.Room().InRoom(); })) return false;
    }
    // Everyone sees everyone.
    return PumpUntil([&] {
        // InRoom only covers the game's own entry; earlier games learn of later players by
        // messages still on their way. The count must be exact, so a raw client in the same room
        // would make this wait fail.
        for (auto& g : games) {
            if (g->Room().Players().size() != games.size()) return false;
        }
        return true;
    });
}

}  // namespace korvex::test
