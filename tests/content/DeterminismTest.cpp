// The same seed and script give a bit-identical run: every state line of two runs matches
// (floats are printed in their shortest exact form, so equal text means equal bits).

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "content/GameProbe.h"
#include "content/GameScene.h"
#include "core/scene/Scene.h"
#include "platform/headless/AutomationScript.h"
#include "platform/headless/HeadlessRunner.h"

namespace korvex {
namespace {

std::string Script() {
    std::string s = "click button_endTutorial\nclick btn_PlaySolo\n";
    // Weave left and right past pickups and blocks for half a minute, a state line every turn.
    for (int i = 0; i < 30; ++i) {
        s += i % 3 == 0 ? "hold 0.2\n" : i % 3 == 1 ? "hold 0.9\n" : "release\n";
        s += "frames " + std::to_string(37 + i % 7) + "\nstate\n";
    }
    return s + "release\nseconds 4\nstate\n";
}

std::string PlayScript(std::uint64_t seed) {
    Scene scene(SceneConfig{nullptr, seed});
    BuildGameScene(scene);
    HeadlessRunner runner(scene);
    std::ostringstream out, err;
    AutomationScript script(runner, out, err, [&scene] { return DescribeGameState(scene); });
    std::istringstream in(Script());
    EXPECT_EQ(script.Run(in, "determinism"), 0) << err.str();
    return out.str();
}

TEST(DeterminismTest, TheSameSeedAndScriptGiveTheSameRun) {
    const std::string first = PlayScript(21);
    EXPECT_NE(first.find("\"player\":{"), std::string::npos) << "the run reached a match";
    EXPECT_EQ(first, PlayScript(21));
    EXPECT_NE(first, PlayScript(22)) << "another seed gives another run";
}

}  // namespace
}  // namespace korvex
