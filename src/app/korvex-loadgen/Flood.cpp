#include "Flood.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "net/client/RoomConnection.h"
#include "net/protocol/MessageCodec.h"
#include "net/transport/Enet.h"

namespace korvex::loadgen {

namespace {

// The flood: every ENet peer of one socket connected to the server, greeted, then idle.
class Flood {
public:
    explicit Flood(const FloodPlan& plan) : plan_(plan) {}
    ~Flood() {
        if (host_ != nullptr) enet_host_destroy(host_);
    }

    bool Start(std::string& error) {
        ENetAddress local{};
        if (enet_address_set_host_ip(&local, plan_.from.c_str()) != 0) {
            error = "--flood-from " + plan_.from + " is not an IPv4 address";
            return false;
        }
        Result<ENetAddress> server = net::ResolveAddress(plan_.server);
        if (!server) {
            error = server.error();
            return false;
        }
        server_ = *server;
        host_ = enet_host_create(&local, static_cast<std::size_t>(plan_.connections),
                                 net::kChannelCount, 0, 0);
        if (host_ == nullptr) {
            error = "cannot open a socket on " + plan_.from;
            return false;
        }
        for (int i = 0; i < plan_.connections; ++i)
            Connect();
        return true;
    }

    void Service() {
        ENetEvent event;
        while (enet_host_service(host_, &event, 0) > 0) {
            switch (event.type) {
                case ENET_EVENT_TYPE_CONNECT: {
                    std::vector<std::uint8_t> hello;
                    net::BeginPacket(hello);
                    net::AppendMessage(hello, net::Hello{"1.0", "flood"});
                    net::SendPacket(*event.peer, net::kControlChannel, hello, true);
                    break;
                }
                case ENET_EVENT_TYPE_RECEIVE:
                    if (event.packet->dataLength > 3 &&
                        event.packet->data[1] == static_cast<std::uint8_t>(net::MessageType::Welcome))
                        ++greeted_;
                    enet_packet_destroy(event.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    // Closed or refused: straight back in, as an attacker would.
                    ++closed_;
                    if (event.data != 0) ++refused_;
                    Connect();
                    break;
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
        }
        enet_host_flush(host_);
    }

    int Refused() const { return refused_; }
    int Closed() const { return closed_; }
    int Greeted() const { return greeted_; }

private:
    void Connect() { enet_host_connect(host_, &server_, net::kChannelCount, net::kConnectMagic); }

    const FloodPlan& plan_;
    ENetHost* host_ = nullptr;
    ENetAddress server_{};
    int greeted_ = 0;  // welcomes, over the whole flood
    int closed_ = 0;   // connections closed or refused by the server
    int refused_ = 0;  // of those, with a code
};

// The real player: connects, creates a room and leaves, timed from connecting to the room.
class Player : public net::ConnectionHandler {
public:
    void OnServerMessage(const net::ServerMessage& m) override {
        if (std::holds_alternative<net::Welcome>(m)) {
            connection.Send(net::CreateRoom{40, true, true});
            connection.Flush();
        } else if (std::holds_alternative<net::Joined>(m)) {
            joined = true;
        } else if (const auto* e = std::get_if<net::ServerError>(&m)) {
            problem = e->reason;
        }
    }
    void OnConnectionClosed(const std::string& reason, bool) override {
        closed = true;
        if (problem.empty()) problem = reason;
    }
    net::RoomConnection connection{net::ConnectionSettings{10000}};
    bool joined = false;
    bool closed = false;
    std::string problem;
};

}  // namespace

int RunFlood(const FloodPlan& plan) {
    net::EnsureEnet();
    Flood flood(plan);
    std::string error;
    if (!flood.Start(error)) {
        std::fprintf(stderr, "korvex-loadgen: %s\n", error.c_str());
        return 2;
    }
    const std::int64_t start = net::SteadyMicros();
    auto seconds = [&] { return static_cast<double>(net::SteadyMicros() - start) / 1e6; };
    std::vector<double> joinMs;
    std::vector<std::string> problems;
    for (double at : plan.joinsAt) {
        while (seconds() < at) {
            flood.Service();
            net::SleepMicros(1000);
        }
        Player player;
        const std::int64_t asked = net::SteadyMicros();
        if (Result<void> r = player.connection.Connect(plan.server, "1.0", "player"); !r) {
            std::fprintf(stderr, "korvex-loadgen: %s\n", r.error().c_str());
            return 2;
        }
        while (!player.joined && !player.closed &&
               net::SteadyMicros() - asked < static_cast<std::int64_t>(plan.joinLimitSeconds * 1e6)) {
            flood.Service();
            player.connection.Service(player);
            net::SleepMicros(200);
        }
        if (player.joined) {
            joinMs.push_back(static_cast<double>(net::SteadyMicros() - asked) / 1000);
        } else {
            problems.push_back(player.problem.empty() ? "no room in time" : player.problem);
        }
        player.connection.Disconnect();
        for (int i = 0; i < 20; ++i) {
            player.connection.Service(player);
            flood.Service();
            net::SleepMicros(1000);
        }
    }
    std::string joins;
    for (double ms : joinMs)
        joins += (joins.empty() ? "" : ",") + std::to_string(ms);
    const double most = joinMs.empty() ? 0 : *std::max_element(joinMs.begin(), joinMs.end());
    std::printf(
        "{\"flood\":%d,\"flood_from\":\"%s\",\"flood_greeted\":%d,\"flood_refused\":%d,"
        "\"flood_closed\":%d,\"tries\":%zu,\"joined\":%zu,\"join_ms\":[%s],\"join_max_ms\":%.1f,"
        "\"kept_out\":%zu}\n",
        plan.connections, plan.from.c_str(), flood.Greeted(), flood.Refused(), flood.Closed(),
        plan.joinsAt.size(), joinMs.size(), joins.c_str(), most, problems.size());
    for (const std::string& p : problems)
        std::fprintf(stderr, "korvex-loadgen: the player was kept out: %s\n", p.c_str());
    return problems.empty() ? 0 : 1;
}

}  // namespace korvex::loadgen
