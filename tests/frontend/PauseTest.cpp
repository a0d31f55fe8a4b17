// The pause panel over a solo run and the tutorial (the game frozen, by game time), its RESUME,
// SETTINGS and LEAVE RUN, the window's focus loss, and the result card after each solo run with
// its personal best in a file of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/GameProbe.h"
#include "driving/SinglePlayerController.h"
#include "frontend/FrontEndGame.h"
#include "frontend/PauseView.h"
#include "frontend/ResultCard.h"
#include "match/GameManager.h"
#include "profile/SoloRecord.h"

namespace korvex {
namespace {

using test::FrontEndGame;

SinglePlayerController* StartSolo(FrontEndGame& g) {
    g.runner.Seconds(2.5);  // the home screen's intro over
    g.Press("btn_PlaySolo");
    g.runner.Frames(2);
    return g.scene.FindComponent<SinglePlayerController>();
}

bool Paused(FrontEndGame& g) {
    return DescribeGameState(g.scene).find("\"paused\":true") != std::string::npos;
}

TEST(Pause, EscapeFreezesTheSoloRunUnderThePanelAndEscapeResumesIt) {
    FrontEndGame g;
    SinglePlayerController* car = StartSolo(g);
    ASSERT_NE(car, nullptr);
    g.runner.Frames(30);
    g.Back();
    ASSERT_TRUE(g.Active("pausePanel"));
    EXPECT_TRUE(Paused(g));
    EXPECT_EQ(g.Named("btn_LeaveRunLabel").GetComponent<Text>()->text, "LEAVE RUN");
    const Vec3 at = car->Xform().Position();
    const double time = g.scene.GetTime().time;
    const float fuel = car->totalFuel;
    g.runner.HoldAt(0.1f);  // steering under the panel does nothing either
    g.runner.Frames(240);
    g.runner.Release();
    EXPECT_EQ(car->Xform().Position(), at);
    EXPECT_EQ(g.scene.GetTime().time, time);
    EXPECT_EQ(car->totalFuel, fuel);

    g.Back();
    EXPECT_FALSE(g.Active("pausePanel"));
    EXPECT_FALSE(Paused(g));
    g.runner.Frames(10);
    EXPECT_NE(car->Xform().Position(), at);
    EXPECT_GT(g.scene.GetTime().time, time);

    // The pause key and RESUME do the same.
    g.runner.PressKey(Key::Pause);
    g.runner.Frames(1);
    ASSERT_TRUE(g.Active("pausePanel"));
    g.Press("btn_Resume");
    EXPECT_FALSE(g.Active("pausePanel"));
    EXPECT_FALSE(Paused(g));
}

TEST(Pause, LosingTheFocusPausesASoloRunAndTheTutorialButNotTheHomeScreen) {
    FrontEndGame g;
    g.scene.App().SetPaused(true);
    g.runner.Frames(1);
    g.scene.App().SetPaused(false);
    g.runner.Frames(1);
    EXPECT_FALSE(g.Active("pausePanel"));
    ASSERT_NE(StartSolo(g), nullptr);
    g.scene.App().SetPaused(true);
    g.runner.Frames(1);
    EXPECT_TRUE(g.Active("pausePanel"));
    g.scene.App().SetPaused(false);
    g.runner.Frames(5);
    EXPECT_TRUE(g.Active("pausePanel")) << "coming back leaves the choice to the player";
    EXPECT_TRUE(Paused(g));

    FrontEndGame first(test::FreshDataDir("-first"), std::shared_ptr<const Settings>());
    ASSERT_TRUE(first.Active("tutorialScreen"));
    first.runner.Seconds(1);
    first.scene.App().SetPaused(true);
    first.runner.Frames(1);
    EXPECT_TRUE(first.Active("pausePanel"));
    const double frozen = first.scene.GetTime().time;
    first.runner.Frames(60);
    EXPECT_EQ(first.scene.GetTime().time, frozen);
    // LEAVE RUN in the tutorial ends it for the home screen.
    first.Press("btn_LeaveRun");
    first.runner.Frames(2);
    EXPECT_TRUE(first.Active("homeView"));
    EXPECT_FALSE(first.Active("pausePanel"));
    EXPECT_EQ(first.scene.GetTime().timeScale, 1);
}

TEST(Pause, TheSettingsOverThePanelGoBackToItAndThePauseKeyWaitsForThem) {
    FrontEndGame g;
    ASSERT_NE(StartSolo(g), nullptr);
    g.Back();
    g.Press("btn_PauseSettings");
    ASSERT_TRUE(g.Active("settingsPanel"));
    g.runner.PressKey(Key::Pause);
    g.runner.Frames(1);
    EXPECT_TRUE(g.Active("settingsPanel"));
    EXPECT_TRUE(g.Active("pausePanel"));
    g.Back();
    EXPECT_FALSE(g.Active("settingsPanel"));
    EXPECT_TRUE(g.Active("pausePanel")) << "Escape closes the settings only";
    EXPECT_TRUE(Paused(g));
}

// Each solo run ends on the home screen with its result; the best one is kept in a file of the
// game's own.
TEST(ResultCard, ASoloRunEndsWithItsResultAndANewBestIsMarkedAndKept) {
    FrontEndGame g;
    const std::filesystem::path record = std::filesystem::path(g.dir) / SoloRecord::kFileName;
    struct Run {
        int seconds;
        bool best;
    };
    for (const Run r : {Run{4, true}, Run{1, false}}) {
        SCOPED_TRACE(r.seconds);
        SinglePlayerController* car = StartSolo(g);
        ASSERT_NE(car, nullptr);
        g.runner.Seconds(r.seconds);
        g.Back();
        ASSERT_TRUE(g.Active("pausePanel"));
        g.Press("btn_LeaveRun");
        g.runner.Seconds(3.5);
        ASSERT_TRUE(g.Active("homeView"));
        ASSERT_TRUE(g.Active("resultCard"));
        const GameManager::SoloRun run = *GameManager::Instance->LastSoloRun();
        EXPECT_EQ(run.survive, r.seconds);
        EXPECT_EQ(g.Named("txt_ResultTitle").GetComponent<Text>()->text, "SOLO RUN");
        EXPECT_EQ(g.Named("txt_ResultValue_0").GetComponent<Text>()->text,
                  "0:0" + std::to_string(r.seconds));
        EXPECT_EQ(g.Named("txt_ResultValue_1").GetComponent<Text>()->text,
                  std::to_string(run.score));
        EXPECT_EQ(g.Active("img_PersonalBest"), r.best);
        auto kept = SoloRecord::Load(g.scene.Files());
        ASSERT_TRUE(kept && *kept);
        EXPECT_GE((*kept)->bestScore, run.score);
        EXPECT_EQ((*kept)->bestScore == run.score, r.best);
        // Escape dismisses it (and does not open the quit panel).
        g.Back();
        EXPECT_FALSE(g.Active("resultCard"));
        EXPECT_FALSE(g.Active("quitPanel"));
    }
    ASSERT_TRUE(std::filesystem::exists(record));
    // The three profile files know nothing of it.
    for (const char* name : {"myData.dat", "myStats.dat", "myAchievements.dat"}) {
        std::ifstream in(std::filesystem::path(g.dir) / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        EXPECT_EQ(s.str().find("bestSurvive"), std::string::npos) << name;
    }
}

TEST(ResultCard, StartingSomethingElseDismissesIt) {
    FrontEndGame g;
    for (const char* next : {"btn_Garage", "btn_Share", "btn_Settings", "btn_ResultOk"}) {
        SCOPED_TRACE(next);
        SinglePlayerController* car = StartSolo(g);
        ASSERT_NE(car, nullptr);
        car->PlayerDead();
        g.runner.Seconds(3.5);
        ASSERT_TRUE(g.Active("resultCard"));
        g.Press(next);
        g.runner.Frames(2);
        EXPECT_FALSE(g.Active("resultCard"));
        // Home again for the next run.
        if (g.Active("allCarPanel")) g.Press("btn_Back");
        if (g.Active("sharePanel")) g.Back();
        if (g.Active("settingsPanel")) g.Back();
        g.runner.Frames(2);
        EXPECT_TRUE(g.Active("homeView"));
        EXPECT_FALSE(g.Active("resultCard")) << "it does not come back";
    }
}

}  // namespace
}  // namespace korvex
