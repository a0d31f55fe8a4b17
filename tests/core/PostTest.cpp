// Scene::Post is the one entry point for other threads: work posted from anywhere runs on the
// frame's thread at the start of the next frame, in posting order, inside the scene.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/scene/Scene.h"

namespace korvex {
namespace {

class Marker : public Behaviour {
public:
    static constexpr InstanceSlot<Marker> Instance{};
    std::vector<int>* log = nullptr;
    void OnCreate() override { PublishInstance(this); }
    void OnDestroy() override { RetractInstance(this); }
    void Tick() override { log->push_back(-1); }  // -1: the frame's ticks
};

TEST(PostTest, PostedWorkRunsBeforeTheNextFrameInOrderAndInTheScene) {
    Scene scene;
    std::vector<int> log;
    Marker& marker = scene.CreateObject("marker").AddComponent<Marker>();
    marker.log = &log;
    scene.RunFrame(1.0 / 60);  // first frame: the marker starts
    log.clear();

    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::thread> threads;
    std::atomic<int> ranOutsideScene{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                scene.Post([&, t, i] {
                    if (Marker::Instance.Get() != &marker) ++ranOutsideScene;
                    log.push_back(t * kEach + i);
                });
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_TRUE(log.empty()) << "nothing runs before the frame";

    scene.RunFrame(1.0 / 60);
    ASSERT_EQ(log.size(), static_cast<std::size_t>(kThreads * kEach + 1));
    EXPECT_EQ(log.back(), -1) << "posted work comes before the ticks";
    EXPECT_EQ(ranOutsideScene.load(), 0);
    // Each thread's items keep their order.
    std::vector<int> last(kThreads, -1);
    for (std::size_t k = 0; k + 1 < log.size(); ++k) {
        const int t = log[k] / kEach;
        EXPECT_GT(log[k], last[static_cast<std::size_t>(t)]);
        last[static_cast<std::size_t>(t)] = log[k];
    }

    // Work posted by posted work waits for the frame after.
    log.clear();
    scene.Post([&] { scene.Post([&] { log.push_back(7); }); });
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<int>{-1}));
    scene.RunFrame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<int>{-1, 7, -1}));
}

}  // namespace
}  // namespace korvex
