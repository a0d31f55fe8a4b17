#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "LatencyHistogram.h"
#include "core/network/ServerAddress.h"
#include "net/client/RoomConnection.h"

namespace korvex::loadgen {

struct LoadPlan {
    std::vector<ServerAddress> servers;  // the clients spread over them in turn
    int clients = 40;
    int roomSize = 40;
    int rate = 20;   // state messages per second and client
    int bytes = 60;  // encoded size of one state
    double warmupSeconds = 5;
    double seconds = 10;
    std::string gameVersion = "loadgen";
    // Joins per second of all joiners together while measuring, each left at once; 0: the
    // joiners join once and stream instead.
    double joinRate = 0;
};

// What the clients of every worker thread share.
struct LoadShared {
    enum Phase { Connecting, Creating, Joining, Running, Stopping };
    std::atomic<int> phase{Connecting};
    std::atomic<int> greeted{0};
    std::atomic<int> created{0};
    std::atomic<int> joined{0};
    std::atomic<int> closed{0};
    std::atomic<std::int64_t> windowStartUs{0};  // the measured window, on the steady clock
    std::atomic<std::int64_t> windowEndUs{0};
};

// What one worker thread measured.
struct LoadTally {
    LatencyHistogram latency;
    std::uint64_t delivered = 0;   // states from others that arrived inside the window
    std::uint64_t sent = 0;        // states sent inside the window
    LatencyHistogram joinLatency;  // from asking to joining (through any redirect)
    std::uint64_t joins = 0;       // asked inside the window and joined
    std::uint64_t joinsFailed = 0;
};

// One simulated player: greets, creates or joins a room as its turn comes, makes one object
// and streams its state; every state from the others is timed against the sender's stamp.
class LoadClient : public net::ConnectionHandler {
public:
    LoadClient(int index, const LoadPlan& plan, LoadShared& shared, LoadTally& tally);
    void Connect();
    // Acts on the shared phase and sends the state when due.
    void Step(std::int64_t nowUs);
    net::RoomConnection& Connection() { return connection_; }

private:
    void OnServerMessage(const net::ServerMessage& message) override;
    void OnConnectionClosed(const std::string& reason, bool greeted) override;
    bool IsCreator() const { return index_ % plan_.roomSize == 0; }
    bool InWindow(std::int64_t us) const;
    // The joiners' cycle of the join-rate run: ask, join, leave, and again a period later.
    void StepJoins(std::int64_t nowUs);

    int index_;
    const LoadPlan& plan_;
    LoadShared& shared_;
    LoadTally& tally_;
    net::RoomConnection connection_;
    enum class State { Idle, Greeted, Asked, InRoom, Leaving, Closed } state_ = State::Idle;
    std::uint32_t viewId_ = 0;
    std::int64_t nextSendUs_ = 0;
    std::int64_t retryUs_ = 0;
    std::int64_t askedUs_ = 0;
    std::int64_t nextJoinUs_ = 0;
    std::vector<std::uint8_t> items_;  // the state, with the send stamp patched in
};

}  // namespace korvex::loadgen
