#include "LoadClient.h"

#include <cstdio>
#include <random>

#include "net/protocol/ItemCodec.h"
#include "net/transport/Clock.h"

namespace korvex::loadgen {

namespace {
// The stamp lives in the first two items (ints): bytes 2..5 and 7..10 of the block.
constexpr std::size_t kStampLowAt = 2;
// Byte 6 lies between the two stamp halves and belongs to the second item's encoding, so the stamp
// can't be patched in as one run of eight bytes.
constexpr std::size_t kStampHighAt = 7;
constexpr std::size_t kMinimumStateBytes = 13;  // count, two ints, an empty string

// Writes the low byte first whatever the host's byte order, and GetU32 reads it back the same way.
// The caller must make sure that four bytes exist from `at`.
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(std::span<const std::uint8_t> b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return v;
}
}  // namespace

LoadClient::LoadClient(int index, const LoadPlan& plan, LoadShared& shared, LoadTally& tally)
    : index_(index),
      plan_(plan),
      shared_(shared),
      tally_(tally),
      connection_(net::ConnectionSettings{10000}) {
    // Raising the size to the minimum first keeps the unsigned subtraction from wrapping. A plan
    // of 60 bytes gives 47 filler characters; one below 13 gives none.
    const std::size_t filler =
        static_cast<std::size_t>(std::max<int>(plan.bytes, kMinimumStateBytes)) -
        kMinimumStateBytes;
    std::vector<NetValue> values{std::int32_t{0}, std::int32_t{0}, std::string(filler, 'x')};
    (void)net::EncodeItems(values, net::kMaxStateItems, net::kMaxStateBytes, items_);
}

void LoadClient::Connect() {
    const ServerAddress& server =
        plan_.servers[static_cast<std::size_t>(index_) % plan_.servers.size()];
    Result<void> r =
        connection_.Connect(server, plan_.gameVersion, "load " + std::to_string(index_));
    // A client that fails to start counts as closed too, just like one whose connection ends
    // later.
    if (!r) {
        std::fprintf(stderr, "korvex-loadgen: client %d: %s\n", index_, r.error().c_str());
        state_ = State::Closed;
        ++shared_.closed;
    }
}

// The window is half-open, and both ends start at 0, so nothing falls inside it until they are
// set.
bool LoadClient::InWindow(std::int64_t us) const {
    return us >= shared_.windowStartUs.load(std::memory_order_relaxed) &&
           us < shared_.windowEndUs.load(std::memory_order_relaxed);
}

void LoadClient::Step(std::int64_t nowUs) {
    const int phase = shared_.phase.load(std::memory_order_relaxed);
    if (plan_.joinRate > 0 && !IsCreator()) {
        if (phase >= LoadShared::Running && phase < LoadShared::Stopping) StepJoins(nowUs);
        return;
    }
    // retryUs_ starts at 0, so the first ask goes out at once; only a failed join pushes it into
    // the future. Moving to Asked keeps later steps from asking again before the answer.
    if (state_ == State::Greeted && nowUs >= retryUs_) {
        if (phase >= LoadShared::Creating && IsCreator()) {
            connection_.Send(
                net::CreateRoom{static_cast<std::uint8_t>(plan_.roomSize), true, true});
            state_ = State::Asked;
        } else if (phase >= LoadShared::Joining && !IsCreator()) {
            connection_.Send(net::JoinRandom{});
            state_ = State::Asked;
        }
        connection_.Flush();
    }
    if (plan_.joinRate > 0) return;  // the rooms' creators only hold them open
    if (state_ != State::InRoom || nowUs < nextSendUs_ || phase >= LoadShared::Stopping) return;
    // Counting from the due time rather than from now keeps the average rate: at 20 per second the
    // slots are 50,000 us apart even if a step runs late. A client more than one period behind
    // drops the missed slots instead of sending a burst.
    nextSendUs_ += 1'000'000 / plan_.rate;
    if (nextSendUs_ < nowUs) nextSendUs_ = nowUs + 1'000'000 / plan_.rate;  // fell behind
    // Read afresh because nowUs may already be old by this point, which would add local delay to
    // the measured latency.
    const std::int64_t stamp = net::SteadyMicros();
    PutU32(items_, kStampLowAt, static_cast<std::uint32_t>(stamp));
    PutU32(items_, kStampHighAt, static_cast<std::uint32_t>(stamp >> 32));
    connection_.Send(net::StateUpdate{viewId_, connection_.SendTimeMs(), net::ItemBlock{items_}});
    connection_.Flush();
    if (stamp >= shared_.windowStartUs.load(std::memory_order_relaxed) &&
        stamp < shared_.windowEndUs.load(std::memory_order_relaxed))
        ++tally_.sent;
}

void LoadClient::StepJoins(std::int64_t nowUs) {
    if (state_ != State::Greeted) return;
    // Rounds up to the number of creators, who don't take part in the cycle. With 400 clients,
    // rooms of 40 and 100 joins per second, 10 create and 390 join, so each joiner's period is 3.9
    // s.
    const int rooms = (plan_.clients + plan_.roomSize - 1) / plan_.roomSize;
    const auto period = static_cast<std::int64_t>(1e6 * (plan_.clients - rooms) / plan_.joinRate);
    if (nextJoinUs_ == 0) {
        // Spread over the period, as players come.
        static thread_local std::mt19937 random(std::random_device{}());
        nextJoinUs_ = nowUs + std::uniform_int_distribution<std::int64_t>(0, period)(random);
    }
    if (nowUs < nextJoinUs_) return;
    // A joiner that is late by more than a period becomes due now, so missed turns don't pile up.
    nextJoinUs_ = std::max(nextJoinUs_ + period, nowUs);
    askedUs_ = net::SteadyMicros();
    connection_.Send(net::JoinRandom{});
    connection_.Flush();
    state_ = State::Asked;
}

void LoadClient::OnServerMessage(const net::ServerMessage& message) {
    if (const auto* bundle = std::get_if<net::StateBundle>(&message)) {
        const std::int64_t now = net::SteadyMicros();
        // Deliveries are windowed by arrival but sends by their stamp, so a state in flight at an
        // edge may count on one side only.
        if (now < shared_.windowStartUs.load(std::memory_order_relaxed) ||
            now >= shared_.windowEndUs.load(std::memory_order_relaxed))
            return;
        for (const net::StateEntry& e : bundle->entries) {
            // Skips the client's own object, and blocks too short to hold both stamp halves, which
            // GetU32 would otherwise read past.
            if (e.viewId == viewId_ || e.items.bytes.size() < kStampHighAt + 4) continue;
            const std::int64_t stamp =
                static_cast<std::int64_t>(GetU32(e.items.bytes, kStampLowAt)) |
                (static_cast<std::int64_t>(GetU32(e.items.bytes, kStampHighAt)) << 32);
            tally_.latency.Add(now - stamp);
            ++tally_.delivered;
        }
        return;
    }
    if (std::holds_alternative<net::Welcome>(message)) {
        state_ = State::Greeted;
        ++shared_.greeted;
    } else if (plan_.joinRate > 0 && !IsCreator() && state_ == State::Asked &&
               std::holds_alternative<net::Joined>(message)) {
        const std::int64_t now = net::SteadyMicros();
        // Judged by when the join was asked, so one asked just before the window ends still counts
        // if its answer comes later.
        if (InWindow(askedUs_)) {
            tally_.joinLatency.Add(now - askedUs_);
            ++tally_.joins;
        }
        connection_.Send(net::LeaveRoom{});
        connection_.Flush();
        state_ = State::Leaving;
    } else if (std::holds_alternative<net::LeftRoom>(message) && state_ == State::Leaving) {
        state_ = State::Greeted;
    } else if (const auto* joined = std::get_if<net::Joined>(&message)) {
        state_ = State::InRoom;
        viewId_ = joined->firstViewId;
        connection_.Send(net::InstantiateRequest{
            viewId_, {"0", {}, Quat::Identity(), 0, connection_.SendTimeMs()}});
        // Senders spread over the period, as players' games are.
        static thread_local std::mt19937 random(std::random_device{}());
        nextSendUs_ = net::SteadyMicros() +
                      std::uniform_int_distribution<int>(0, 1'000'000 / plan_.rate)(random);
        ++(IsCreator() ? shared_.created : shared_.joined);
    } else if (std::holds_alternative<net::JoinFailed>(message)) {
        if (plan_.joinRate > 0 && InWindow(askedUs_)) ++tally_.joinsFailed;
        state_ = State::Greeted;
        // The 50 ms pause holds back only the asks in Step; StepJoins keeps to its own schedule.
        retryUs_ = net::SteadyMicros() + 50'000;
    } else if (const auto* error = std::get_if<net::ServerError>(&message)) {
        std::fprintf(stderr, "korvex-loadgen: client %d: %s\n", index_, error->reason.c_str());
        if (plan_.joinRate > 0 && state_ == State::Asked && !net::IsFatal(error->code)) {
            if (InWindow(askedUs_)) ++tally_.joinsFailed;
            state_ = State::Greeted;
        }
    }
}

void LoadClient::OnConnectionClosed(const std::string& reason, bool) {
    // Closings are expected once stopping begins, so they are counted but not printed.
    if (shared_.phase.load() < LoadShared::Stopping)
        std::fprintf(stderr, "korvex-loadgen: client %d: %s\n", index_, reason.c_str());
    state_ = State::Closed;
    ++shared_.closed;
}

}  // namespace korvex::loadgen
