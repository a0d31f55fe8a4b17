// Through a lossy, delaying link: reliable messages all arrive in order, the stream flows.

#include <gtest/gtest.h>

#include <chrono>

#include "LossyRelay.h"
#include "NetHarness.h"

namespace korvex {
namespace {

using test::Game;
using test::Network;

// When the states of one copy arrived, on the steady clock.
struct Arrivals {
    std::vector<double> times;
    // Fewer than two arrivals give 0, since the loop starts at the second entry. Times of 1.00,
    // 1.05 and 1.30 give 0.25.
    double LongestGap() const {
        double gap = 0;
        for (std::size_t i = 1; i < times.size(); ++i)
            gap = std::max(gap, times[i] - times[i - 1]);
        return gap;
    }
};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TEST(LossyLink, ReliableMessagesArriveAllInOrderAndTheStreamKeepsFlowing) {
    Network net;
    // Delays fall between 30 and 70 ms. The Network comes first because its constructor starts the
    // server, whose port the relay needs.
    test::LossyRelay relay(net.server.Port(), 0.05, 50, 20);
    net::RoomClientSettings viaRelay = net.ClientSettings();
    viaRelay.server = ServerAddress{"127.0.0.1", relay.Port()};
    // The first game connects directly and, being at index 0, creates the room in JoinAll; the
    // second joins through the relay.
    net.games.push_back(std::make_unique<Game>(net.ClientSettings()));
    net.games.push_back(std::make_unique<Game>(viaRelay));
    Game& near = *net.games[0];
    Game& far = *net.games[1];
    ASSERT_TRUE(net.JoinAll());
    const int nearCar = (*near.Room().Instantiate("probe", {}, Quat::Identity()))
                            ->GetComponent<NetworkView>()
                            ->ViewId();
    SceneObject* farObject = *far.Room().Instantiate("probe", {}, Quat::Identity());
    const int farCar = farObject->GetComponent<NetworkView>()->ViewId();
    // Both copies have to exist before `watch` runs, as it dereferences ProbeOf without a null
    // check.
    ASSERT_TRUE(net.PumpUntil(
        [&] { return near.ProbeOf(farCar) != nullptr && far.ProbeOf(nearCar) != nullptr; }));

    // Each copy's arrivals, taken as its state counter moves.
    Arrivals atNear, atFar;
    int lastNear = 0, lastFar = 0;
    // Several states read within one pass move the counter once as seen here, so they count as a
    // single arrival.
    auto watch = [&] {
        if (near.ProbeOf(farCar)->counter != lastNear) {
            lastNear = near.ProbeOf(farCar)->counter;
            atNear.times.push_back(Now());
        }
        if (far.ProbeOf(nearCar)->counter != lastFar) {
            lastFar = far.ProbeOf(nearCar)->counter;
            atFar.times.push_back(Now());
        }
    };
    NetworkView& farView = *farObject->GetComponent<NetworkView>();
    const int count = 50;
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(farView.Send("RPC_Numbered", MessageTarget::All, i));
        // After every tenth message the loop runs for the full 0.3 s, because the condition never
        // holds. That mixes five batches of messages with the state stream.
        if (i % 10 == 9)
            net.PumpUntil(
                [&] {
                    watch();
                    return false;
                },
                0.3);
    }
    const double start = Now();
    ASSERT_TRUE(net.PumpUntil(
        [&] {
            watch();
            // The sizes must match exactly, so a duplicate taking a copy past 50 keeps the wait
            // from ending. The extra two seconds leave enough stream to measure.
            return near.ProbeOf(farCar)->messages.size() == count &&
                   far.ProbeOf(farCar)->messages.size() == count && Now() - start > 2;
        }));
    for (Game* g : {&near, &far}) {
        const std::vector<RoomMessage>& got = g->ProbeOf(farCar)->messages;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(std::get<int>(got[static_cast<std::size_t>(i)].args[0]), i);
    }
    // About 20 states a second; with 5 % lost each way most arrive, and none stalls for long.
    const double seconds = atFar.times.back() - atFar.times.front();
    // Over 3.5 seconds this asks for more than 0.7 * 20 * 3.5 = 49 arrivals.
    EXPECT_GT(static_cast<double>(atFar.times.size()), 0.7 * 20 * seconds);
    EXPECT_GT(static_cast<double>(atNear.times.size()), 0.7 * 20 * seconds);
    EXPECT_LT(atFar.LongestGap(), 0.5);
    EXPECT_LT(atNear.LongestGap(), 0.5);
    // Without a single loss the checks above would prove nothing about a lossy link.
    EXPECT_GT(relay.Dropped(), 0u);
}

}  // namespace
}  // namespace korvex
