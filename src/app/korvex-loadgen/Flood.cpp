#include "Flood.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "net/client/RoomConnection.h"
#include "net/protocol/MessageCodec.h"
#include "net/transport/Clock.h"
#include "net/transport/Transport.h"

namespace korvex::loadgen {

namespace {

// The flood: as many links as one socket of the transport holds, each greeted, then idle.
class Flood {
public:
    explicit Flood(const FloodPlan& plan) : plan_(plan) {}

    bool Start(std::string& error) {
        net::ConnectorSettings settings;
        settings.maxLinks = plan_.connections;
        settings.localAddress = plan_.from;
        connector_ = net::MakeConnector(settings);
        for (int i = 0; i < plan_.connections; ++i) {
            if (Result<net::Link*> link = Connect(); !link) {
                error = link.error();
                return false;
            }
        }
        return true;
    }

    void Service() {
        net::LinkEvent event;
        while (connector_->Poll(event)) {
            switch (event.kind) {
                case net::LinkEvent::Kind::Connected: {
                    std::vector<std::uint8_t> hello;
                    net::BeginPacket(hello);
                    net::AppendMessage(hello, net::Hello{"1.0", "flood"});
                    event.link->Send(net::kControlChannel, hello, true);
                    break;
                }
                case net::LinkEvent::Kind::Received:
                    if (event.packet.size() > 3 &&
                        event.packet[1] == static_cast<std::uint8_t>(net::MessageType::Welcome))
                        ++greeted_;
                    break;
                case net::LinkEvent::Kind::Closed:
                    // Closed or refused: straight back in, as an attacker would.
                    ++closed_;
                    if (event.data != 0) ++refused_;
                    (void)Connect();
                    break;
            }
        }
        connector_->Flush();
    }

    int Refused() const { return refused_; }
    int Closed() const { return closed_; }
    int Greeted() const { return greeted_; }

private:
    Result<net::Link*> Connect() {
        return connector_->Connect(plan_.server, net::kConnectMagic, 5000);
    }

    const FloodPlan& plan_;
    std::unique_ptr<net::Connector> connector_;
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
               net::SteadyMicros() - asked <
                   static_cast<std::int64_t>(plan.joinLimitSeconds * 1e6)) {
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
