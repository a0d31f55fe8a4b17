// The screens manager in the game scene: its references, the home texts, the music setting
// and its preference, the connection indicator and the click sound of every button.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/GameLaunch.h"
#include "support/GameSceneFixture.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using test::FreshDataDir;
using test::GameLaunch;

// Returns the whole preferences file, or an empty string when it cannot be opened, so a missing
// file fails a comparison with a stored setting instead of stopping the test.
std::string Preferences(const std::string& dir) {
    std::ifstream in(fs::path(dir) / "preferences.txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A data dir holding a returning player's profile (the fixtures) and the given preferences.
std::string ReturningPlayer(const std::string& preferences) {
    const std::string dir = FreshDataDir();
    // copy_file throws when the source is missing or the target already exists, so this depends on
    // the directory being fresh.
    for (const char* name : {"myData.dat", "myStats.dat", "myAchievements.dat"}) {
        fs::copy_file(fs::path(KORVEX_TEST_FIXTURES) / "nrbf" / name, fs::path(dir) / name);
    }
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before a game is launched on the directory.
    std::ofstream(fs::path(dir) / "preferences.txt") << preferences;
    return dir;
}

TEST(UIManagerTest, EveryReferenceIsTheSceneObjectNamedAfterIt) {
    GameLaunch game(FreshDataDir());
    UIManager& ui = game.Ui();
    // Component handles reach the name through their scene object, whereas the handles taken by
    // objectName are scene objects themselves. Both give "<unset>" for an empty handle, so a
    // missing reference shows up as a readable mismatch and not as a crash.
    auto name = [](const auto& handle) {
        return handle ? handle->Object().name : std::string("<unset>");
    };
    auto objectName = [](const Handle<SceneObject>& handle) {
        return handle ? handle->name : std::string("<unset>");
    };
    EXPECT_EQ(objectName(ui.mainBackground), "mainBackground");
    EXPECT_EQ(objectName(ui.homeView), "homeView");
    EXPECT_EQ(objectName(ui.gameView), "gameView");
    EXPECT_EQ(objectName(ui.inGameCamera), "inGameCamera");
    EXPECT_EQ(objectName(ui.connectingPanel), "connectingPanel");
    EXPECT_EQ(objectName(ui.img_Connecting), "img_Connecting");
    EXPECT_EQ(objectName(ui.tutorialScreen), "tutorialScreen");
    EXPECT_EQ(objectName(ui.img_redSlash), "img_redSlash");
    EXPECT_EQ(name(ui.txt_ConnectionStatus), "txt_ConnectionStatus");
    EXPECT_EQ(name(ui.btn_ConnectionFail), "btn_ConnectionFail");
    EXPECT_EQ(name(ui.img_GameOver), "img_GameOver");
    EXPECT_EQ(name(ui.nameInputField), "nameInputField");
    EXPECT_EQ(name(ui.txt_CoinAmount), "txt_CoinAmount");
    EXPECT_EQ(name(ui.bestScore), "bestScore");
    EXPECT_EQ(name(ui.lastScore), "lastScore");
    EXPECT_EQ(name(ui.buttonSound), "buttonSound");
    EXPECT_EQ(ui.buttonSound->clip->name, "button_click");
    EXPECT_FALSE(ui.isConnecting);
    EXPECT_FALSE(ui.connectingPanel->ActiveSelf());
    EXPECT_FALSE(ui.btn_ConnectionFail->Object().ActiveSelf());
    EXPECT_FALSE(ui.gameView->ActiveSelf());
}

TEST(UIManagerTest, TheHomeTextsShowTheSavedScoresCoinsAndName) {
    GameLaunch game(ReturningPlayer("music=1\n"));
    UIManager& ui = game.Ui();
    EXPECT_EQ(ui.bestScore->text, "Best Score : 2590");
    EXPECT_EQ(ui.lastScore->text, "Last Score : 1200");
    EXPECT_EQ(ui.txt_CoinAmount->text, "1234");
    EXPECT_EQ(ui.nameInputField->GetText(), "Ace_01");

    // The figures change in memory only; the texts follow when UpdateScoresText is called, which
    // covers the coins as well as the two scores.
    game.Data().myStats.bestScore = 3000;
    game.Data().myStats.lastScore = 3000;
    game.Data().myData.playerCoins = 0;
    ui.UpdateScoresText();
    EXPECT_EQ(ui.bestScore->text, "Best Score : 3000");
    EXPECT_EQ(ui.lastScore->text, "Last Score : 3000");
    EXPECT_EQ(ui.txt_CoinAmount->text, "0");
}

TEST(UIManagerTest, TheMusicButtonMutesEverythingAndTwoClicksRestoreTheStart) {
    struct Case {
        const char* stored;
        bool music;
    };
    // Starting from both stored values shows that the button toggles: from off, the first click
    // must turn the music on.
    for (const Case& c : {Case{"music=1\n", true}, Case{"music=0\n", false}}) {
        SCOPED_TRACE(c.stored);
        const std::string dir = ReturningPlayer(c.stored);
        GameLaunch game(dir);
        // Compares the four places that must agree on the setting: the flag in memory, the global
        // volume, the red slash, which shows when the music is off, and the file on disk.
        auto expectState = [&](bool on) {
            EXPECT_EQ(game.Data().music, on);
            EXPECT_EQ(game.GetScene().Audio().GlobalVolume(), on ? 1.0f : 0.0f);
            EXPECT_EQ(game.Active("img_redSlash"), !on);
            EXPECT_EQ(Preferences(dir), on ? "music=1\n" : "music=0\n")
                << "written to disk at once";
        };
        // Checked before any click, so the stored value must already have been applied by the
        // launch itself.
        expectState(c.music);

        game.Click("btn_Music");
        expectState(!c.music);
        game.Click("btn_Music");
        expectState(c.music);
    }
}

TEST(UIManagerTest, StartingWithMusicStoredOffIsSilentAndStoresOffAgain) {
    const std::string dir = ReturningPlayer("music=0\n");
    // With 0 as second argument the launch stops short of the first frame, which is stepped below.
    GameLaunch game(dir, 0);
    // Removed after the launch and before the first frame. The file found at the end must
    // therefore have been written by that frame, and its value must come from the setting already
    // loaded.
    fs::remove(fs::path(dir) / "preferences.txt");
    game.Runner().Frames(1);
    EXPECT_EQ(game.GetScene().Audio().GlobalVolume(), 0.0f);
    EXPECT_TRUE(game.Active("img_redSlash"));
    EXPECT_EQ(Preferences(dir), "music=0\n");
}

TEST(UIManagerTest, AMusicSettingThatCannotBeSavedIsLogged) {
    const std::string dir = ReturningPlayer("music=1\n");
    GameLaunch game(dir);
    // The hook lets a write step go ahead by returning true. Failing only the rename leaves the
    // new text written but never put in place, so the old file must survive whole.
    game.Files().SetFaultHook(
        [](PosixFileStore::WriteStep step) { return step != PosixFileStore::WriteStep::Rename; });
    game.Click("btn_Music");
    EXPECT_NE(game.LogLineWith({"saving preferences.txt failed"}), "");
    // The click asked for music off, yet the file still holds the earlier setting.
    EXPECT_EQ(Preferences(dir), "music=1\n");
}

TEST(UIManagerTest, TheIndicatorTurnsAQuarterClockwisePerSecondWhileConnecting) {
    GameLaunch game(ReturningPlayer("music=1\n"));
    Transform& spinner = game.Ui().img_Connecting->Xform();
    game.Ui().isConnecting = true;
    game.Runner().Frames(60);
    // Sixty frames make one second. A clockwise quarter takes z from 0 to -90 degrees, which reads
    // back as 270.
    EXPECT_NEAR(spinner.LocalEulerAngles().z, 270.0f, 0.05f);
    game.Ui().isConnecting = false;
    // Half a second more with the flag off would add 45 degrees if the turning did not stop.
    game.Runner().Frames(30);
    EXPECT_NEAR(spinner.LocalEulerAngles().z, 270.0f, 0.05f);
}

TEST(UIManagerTest, EveryButtonPlaysTheClickSound) {
    GameLaunch game(ReturningPlayer("music=1\n"));
    // The game-over fade covers the screen, above every button, and must let presses through.
    game.Ui().img_GameOver->color = Color::Black();
    game.Ui().connectingPanel->SetActive(false);
    // Counts the click sounds played so far, by clip and by source, so the same clip from
    // elsewhere is left out. The history only grows, which is why the checks compare with the
    // count taken just before a click.
    auto clicks = [&] {
        int n = 0;
        for (const auto& play : game.GetScene().Audio().History())
            n += play.clip == "button_click" && play.source == "buttonSound";
        return n;
    };
    int before = clicks();
    game.Click("btn_Music");
    EXPECT_EQ(clicks(), before + 1);
    before = clicks();
    // The online button opens the connection panel; without a room service the attempt fails at
    // once, and the panel's BACK button leads home.
    for (const char* button : {"btn_PlayOnline", "btn_ConnectionFail"}) {
        game.Click(button);
        EXPECT_EQ(clicks(), before + 1) << button;
        before = clicks();
    }
    EXPECT_FALSE(game.Ui().connectingPanel->ActiveSelf());
    // The screens in the home screen's place or over it, each left by its own back button.
    for (const char* button :
         {"btn_Achievements", "btn_Back", "btn_Garage", "btn_Back", "btn_About", "btn_Back",
          "btn_Help", "btn_Back", "btn_Share", "btn_Back"}) {
        // The order of the list matters: each btn_Back closes the screen opened by the entry
        // before it, and the next button is reached from the home screen.
        game.Click(button);
        EXPECT_EQ(clicks(), before + 1) << button;
        before = clicks();
    }
    // Last: the solo button leaves the home screen (the share panel goes a second after BACK).
    game.Runner().Seconds(1);
    game.Click("btn_PlaySolo");
    EXPECT_EQ(clicks(), before + 1);
}

// Every way between the screens goes through the screens manager, which knows where it is.
TEST(UIManagerTest, TheScreenThatShowsIsKnownOnEveryWayBetweenScreens) {
    // Uses an empty data directory, since a stored profile would make this a returning player.
    GameLaunch first(FreshDataDir());
    EXPECT_EQ(first.Ui().Showing(), UIManager::Screen::Tutorial) << "a first launch";

    testing::GameSceneFixture g;
    UIManager& ui = g.Ui();
    using S = UIManager::Screen;
    ASSERT_EQ(ui.Showing(), S::Home) << "the tutorial's end";
    struct Way {
        const char* button;  // clicked, or the back key when empty
        S to;
        const char* shown;
    };
    // The entries run in order and come in pairs, out from the home screen and back again, so each
    // way out starts from home. Both btn_Back and the back key are used for returning.
    const Way ways[] = {
        {"btn_Achievements", S::Achievements, "achievementView"},
        {"btn_Back", S::Home, "homeView"},
        {"btn_About", S::About, "aboutUsView"},
        {"", S::Home, "homeView"},
        {"btn_Help", S::Help, "helpPanel"},
        {"btn_Back", S::Home, "homeView"},
        {"btn_Garage", S::Garage, "allCarPanel"},
        {"", S::Home, "homeView"},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(std::string(*w.button != 0 ? w.button : "back key") + " to " + w.shown);
        if (*w.button != 0) {
            ASSERT_TRUE(g.runner.Click(g.Named(w.button)));
        } else {
            g.runner.PressKey(Key::Back);
        }
        // Two frames give the change of screen time to take effect before it is checked.
        g.runner.Frames(2);
        EXPECT_EQ(ui.Showing(), w.to);
        EXPECT_TRUE(g.Named(w.shown).ActiveInHierarchy());
        // The about page and help stand over the home screen.
        EXPECT_EQ(g.Active(ui.homeView), w.to == S::Home || w.to == S::About || w.to == S::Help);
        EXPECT_EQ(g.Active(ui.mainBackground), w.to != S::Garage) << "the pages keep it";
    }

    SinglePlayerController* car = g.StartSolo();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(ui.Showing(), S::Match);
    EXPECT_TRUE(g.Active(ui.gameView));
    EXPECT_FALSE(g.Active(ui.mainBackground));
    g.RunOutOfFuel(*car);
    // The limit of 600 frames, ten seconds of game time, turns a sequence that never ends into a
    // failed check below and not an endless loop.
    for (int frame = 0; frame < 600 && ui.Showing() != S::Home; ++frame)
        g.runner.Frames(1);
    EXPECT_EQ(ui.Showing(), S::Home) << "the game-over sequence ends at home";
    EXPECT_TRUE(g.Active(ui.homeView));
    EXPECT_FALSE(g.Active(ui.gameView));
}

}  // namespace
}  // namespace korvex
