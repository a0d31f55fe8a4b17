// The window on SDL's offscreen driver (no display; CTest runs this program with
// SDL_VIDEODRIVER=offscreen): a swap there flushes nothing, so a software renderer would queue
// every frame the game hands it. Its memory must stay put however many frames run.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <fstream>

#include "core/scene/Scene.h"
#include "platform/desktop/DesktopApp.h"
#include "support/MatchScene.h"

namespace korvex {
namespace {

long ResidentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE) / (1 << 20);
}

// Two cores, as the slowest machine the game is made for: the renderer's threads (started with
// the context, so they inherit it) then fall behind the game and frames would pile up.
class TwoCores {
public:
    TwoCores() {
        CPU_ZERO(&saved_);
        if (::sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &two);
                ++taken;
            }
        }
        pinned_ = ::sched_setaffinity(0, sizeof two, &two) == 0;
    }
    ~TwoCores() {
        if (pinned_) ::sched_setaffinity(0, sizeof saved_, &saved_);
    }
    TwoCores(const TwoCores&) = delete;
    TwoCores& operator=(const TwoCores&) = delete;

private:
    cpu_set_t saved_;
    bool pinned_ = false;
};

TEST(Offscreen, AFullArenaDrawnFrameAfterFrameKeepsItsMemory) {
    const TwoCores cores;
    Scene scene;
    test::MatchScene match = test::BuildMatchScene(scene, 190);
    DesktopOptions options;
    options.width = 960;
    options.height = 540;
    DesktopApp app(scene, options);
    const Result<void> opened = app.Open();
    ASSERT_TRUE(opened) << opened.error();
    // As fast as the frames go: the pacer must not be what holds them back.
    scene.GetTime().targetFrameRate = 100000;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            match.player->Xform().Translate({0, 0, 0.25f});
            match.camera->Xform().Translate({0, 0, 0.25f}, Space::World);
            app.Frame(false, 1.0 / 60.0);
        }
    };
    frames(40);
    const long settled = ResidentMegabytes();
    frames(240);
    const long after = ResidentMegabytes();
    // A queued frame of this arena holds several megabytes; 240 of them would be gigabytes.
    EXPECT_LT(after - settled, 96) << settled << " MB after 40 frames, " << after
                                   << " MB after 280";
    EXPECT_EQ(app.GetStats().glErrors, 0);
}

}  // namespace
}  // namespace korvex
