// Many join and leave cycles leave nothing behind.

#include <gtest/gtest.h>
#include <malloc.h>

#include "NetHarness.h"
#include "net/protocol/ItemCodec.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace korvex {
namespace {

std::size_t LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// A client that joins (or creates) a room, makes an object, buffers a message, leaves and
// starts again; every so often it also drops its connection and connects anew. It keeps no
// history, so what the process holds is what the server and ENet hold.
class Cycler : public net::ConnectionHandler {
public:
    Cycler(const ServerAddress& server, int index) : server_(server), index_(index) {
        std::vector<NetValue> args{std::int32_t{index}};
        EXPECT_TRUE(net::EncodeItems(args, 16, 1024, items_));
        Connect();
    }
    void Service() {
        connection_.Service(*this);
        if (state_ == State::Reconnect && !connection_.IsActive()) Connect();
    }
    void Resume() {
        if (state_ == State::Idle) Next();
    }
    int cycles = 0;
    int limit = 0;
    bool Idle() const { return state_ == State::Idle && cycles >= limit; }

private:
    enum class State { Connecting, Asking, InRoom, Leaving, Idle, Reconnect };
    void Connect() {
        ASSERT_TRUE(connection_.Connect(server_, "1.0", "cycler"));
        state_ = State::Connecting;
    }
    void Next() {
        if (cycles >= limit) {
            state_ = State::Idle;
            return;
        }
        connection_.Send(index_ % 3 == 0 ? net::ClientMessage{net::CreateRoom{40, true, true}}
                                         : net::ClientMessage{net::JoinRandom{}});
        state_ = State::Asking;
    }
    void OnServerMessage(const net::ServerMessage& m) override {
        if (std::holds_alternative<net::Welcome>(m)) {
            state_ = State::Idle;
            Next();
        } else if (std::holds_alternative<net::JoinFailed>(m)) {
            connection_.Send(net::CreateRoom{40, true, true});
        } else if (const auto* joined = std::get_if<net::Joined>(&m)) {
            connection_.Send(
                net::InstantiateRequest{joined->firstViewId, {"probe", {}, Quat::Identity()}});
            connection_.Send(
                net::RoomMessageRequest{joined->firstViewId, "RPC_Kept", true, 0, {items_}});
            connection_.Send(net::LeaveRoom{});
            state_ = State::Leaving;
        } else if (std::holds_alternative<net::LeftRoom>(m) && state_ == State::Leaving) {
            ++cycles;
            if (cycles % 50 == 0) {
                // Now and then a new connection instead of the next join.
                connection_.Disconnect();
                state_ = State::Reconnect;
                return;
            }
            Next();
        }
    }
    void OnConnectionClosed(const std::string&, bool) override {
        if (state_ != State::Reconnect) ADD_FAILURE() << "cycler " << index_ << " lost";
    }

    net::RoomConnection connection_;
    ServerAddress server_;
    int index_;
    State state_ = State::Connecting;
    std::vector<std::uint8_t> items_;
};

TEST(Churn, TenThousandJoinAndLeaveCyclesLeaveMemoryFlatAndNoRoomBehind) {
    // The cycles run far faster than any player; the rate limits have their own test.
    net::ServerSettings settings = test::Network::Defaults();
    settings.control = {1e6, 1e6};
    settings.messages = {1e6, 1e6};
    test::Network net(settings);
    const ServerAddress address = *net.ClientSettings().server;
    std::vector<std::unique_ptr<Cycler>> cyclers;
    for (int i = 0; i < 40; ++i)
        cyclers.push_back(std::make_unique<Cycler>(address, i));
    auto runTo = [&](int perClient) {
        for (auto& c : cyclers) {
            c->limit = perClient;
            c->Resume();
        }
        return net.PumpUntil(
            [&] {
                bool done = true;
                for (auto& c : cyclers) {
                    c->Service();
                    done = done && c->Idle();
                }
                return done;
            },
            120);
    };
    // Warm up: every cache, pool and table has grown to its working size.
    ASSERT_TRUE(runTo(25));
    const std::size_t before = LiveHeapBytes();
    ASSERT_TRUE(runTo(250));
    const std::size_t after = LiveHeapBytes();
    int total = 0;
    for (auto& c : cyclers)
        total += c->cycles;
    EXPECT_EQ(total, 40 * 250);
    // 9,000 cycles after the warm-up: anything kept per cycle would show as megabytes.
    EXPECT_LT(static_cast<long>(after) - static_cast<long>(before), 256 * 1024)
        << before << " -> " << after;
    const net::ServerStats stats = net.server.Stats();
    EXPECT_EQ(stats.rooms, 0u);
    EXPECT_EQ(stats.listedRooms, 0u);
    EXPECT_EQ(stats.players, 0u);
    EXPECT_EQ(stats.objects, 0u);
    EXPECT_EQ(stats.buffered, 0u);
    EXPECT_EQ(stats.connections, 40u);
}

}  // namespace
}  // namespace korvex
