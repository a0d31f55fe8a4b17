/*
 * Runs automation scripts against a small scene and checks their output, error lines and exit
 * codes, then checks the command line parser. ScriptFixture builds the scene, and its Run passes
 * script text through an AutomationScript to a HeadlessRunner, which advances the scene's frames.
 * Output and errors collect in two string streams that tests compare with exact text or prefixes.
 * One test runs the same script a line at a time with queued frames and expects the result of the
 * straight run.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ui/RectLayout.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/headless/AutomationScript.h"
#include "platform/headless/CommandLine.h"
#include "platform/headless/HeadlessRunner.h"

namespace korvex {
namespace {

// A canvas with a button that counts clicks into a label, a name field, a button beyond the
// screen's edge and a toggleable blocker; an ad network.
struct ScriptFixture : testing::Test {
    // Declared first because the ad network and the runner are built from it, and members are
    // destroyed in reverse order.
    Scene scene;
    std::unique_ptr<SimulatedAdNetwork> ads = std::make_unique<SimulatedAdNetwork>(scene);
    HeadlessRunner runner{scene};
    std::ostringstream out, err;
    Text* label = nullptr;
    SceneObject* blocker = nullptr;

    ScriptFixture() {
        SceneObject& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& b = scene.CreateObject("btn_Count", &canvas);
        b.AddComponent<RectLayout>(RectSpec::At({0.2f, 0.2f}, {}, {100, 50}));
        b.AddComponent<Image>();
        auto& button = b.AddComponent<Button>();
        SceneObject& l = scene.CreateObject("txt-Count", &canvas);
        label = &l.AddComponent<Text>("0");
        // The label's text is the counter itself, so it must stay a number for stoi. Detach lets
        // the listener go on counting although nothing stores the result of AddListener.
        button.AddListener([this] { label->text = std::to_string(std::stoi(label->text) + 1); })
            .Detach();
        SceneObject& f = scene.CreateObject("nameInputField", &canvas);
        f.AddComponent<RectLayout>(RectSpec::At({0.5f, 0.8f}, {}, {300, 50}));
        f.AddComponent<Image>();
        f.AddComponent<InputField>();
        SceneObject& away = scene.CreateObject("btn_Away", &canvas);
        away.AddComponent<RectLayout>(RectSpec::At({1.2f, 0.5f}, {}, {100, 50}));
        away.AddComponent<Image>();
        away.AddComponent<Button>();
        // Created last and filling the canvas, it lies over the other widgets once active. It
        // starts inactive so that clicks reach the buttons.
        blocker = &scene.CreateObject("blocker", &canvas);
        blocker->AddComponent<RectLayout>(RectSpec::Fill());
        blocker->AddComponent<Image>();
        blocker->SetActive(false);
        scene.CreateObject("hidden").SetActive(false);
    }

    // Each call makes a new AutomationScript, so line numbers start again at 1. The scene, its
    // frame count and both streams carry over, so a test that runs several scripts must clear a
    // stream before matching its start.
    int Run(const std::string& script) {
        AutomationScript s(runner, out, err, [] { return "\"extra\":true"; });
        std::istringstream in(script);
        return s.Run(in, "t.kvx");
    }
};

TEST_F(ScriptFixture, PrintAndStateLines) {
    // Three frames at the default step of 1/60 second give the time 0.05. The "extra" member comes
    // from the callback passed in Run.
    EXPECT_EQ(Run("frames 3\nprint txt-Count\nprint hidden\nprint btn_Count\nstate\n"), 0)
        << err.str();
    EXPECT_EQ(out.str(),
              "txt-Count active=1 text=\"0\"\n"
              "hidden active=0\n"
              "btn_Count active=1\n"
              "{\"time\":0.05,\"frame\":3,\"extra\":true,\"ad\":null}\n");
}

// The player's side of an advertisement: its close button, its VISIT (the way out through it),
// the application going to the background and coming back, and what the state says of it.
TEST_F(ScriptFixture, AdvertisementsAreClosedAndTheApplicationPausedByCommand) {
    ads->Initialize("pub-1~1");
    auto interstitial = ads->NewInterstitial("pub-1/2");
    interstitial->LoadAd(AdRequest{});
    // The advertisement has been requested but not shown, so there is nothing to close yet.
    EXPECT_EQ(Run("close-ad\n"), 1);
    EXPECT_EQ(err.str().rfind("t.kvx:1: no advertisement on screen", 0), 0u) << err.str();
    ASSERT_EQ(Run("seconds 1.1\n"), 0);
    interstitial->Show();
    int left = 0;
    auto token = interstitial->OnAdLeavingApplication.Add([&](InterstitialAd&) { ++left; });
    err.str("");
    out.str("");
    EXPECT_EQ(Run("pause\nresume\nstate\nvisit-ad\nclose-ad\n"), 1);
    EXPECT_EQ(left, 1) << "visit-ad, not the pause";
    EXPECT_FALSE(scene.App().Paused());
    // The match stops at 4.9 so that the remaining digits, which depend on the frames run so far,
    // are not pinned down.
    EXPECT_NE(out.str().find("\"ad\":{\"format\":\"interstitial\",\"secondsLeft\":4.9"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("\"closable\":false,\"rewarded\":false}"), std::string::npos);
    EXPECT_EQ(err.str().rfind("t.kvx:5: the advertisement cannot be closed yet", 0), 0u)
        << err.str();
    // The output still holds the earlier state line, but that one has an object under "ad", so the
    // null found below can come only from this run.
    EXPECT_EQ(Run("seconds 5\nclose-ad\nstate\n"), 0) << err.str();
    EXPECT_NE(out.str().find("\"ad\":null"), std::string::npos);
}

TEST_F(ScriptFixture, ClicksAreRoutedLikeAFinger) {
    EXPECT_EQ(Run("click btn_Count\nclick btn_Count\nexpect txt-Count 2\n"), 0) << err.str();
    EXPECT_EQ(scene.GetTime().frameCount, 4) << "a click is a press frame and a release frame";
    // A click that could not reach its widget stops the script before it presses anything.
    blocker->SetActive(true);
    EXPECT_EQ(Run("click btn_Count\n"), 1);
    EXPECT_EQ(err.str(), "t.kvx:1: cannot click: btn_Count is under blocker\n");
    EXPECT_EQ(label->text, "2");
    // Still the four frames of the two earlier clicks, which shows the refusal came before any
    // frame was run.
    EXPECT_EQ(scene.GetTime().frameCount, 4);
}

TEST_F(ScriptFixture, TypeAndExpectText) {
    // Unquoted text loses the spaces around it, so this types "Ace 01", while quotes keep the
    // padding. The second type replaces the field's text instead of adding to it.
    EXPECT_EQ(Run("type nameInputField  Ace 01 \nexpect nameInputField Ace 01\n"
                  "type nameInputField \" padded \"\nexpect nameInputField \" padded \"\n"),
              0)
        << err.str();
}

TEST_F(ScriptFixture, FailuresGiveTheLineTheReasonAndTheExitCode) {
    struct Case {
        const char* script;
        int code;
        const char* message;
    };
    // Code 1 means a well-formed command failed against the scene, such as an unmet expectation or
    // an unreachable widget. Code 2 means the script itself is wrong: an unknown command or
    // object, a bad argument or the wrong kind of widget.
    const Case cases[] = {
        {"frames 1\nexpect txt-Count 5\n", 1, "t.kvx:2: expected txt-Count text \"5\", got \"0\""},
        {"expect hidden active=1\n", 1, "t.kvx:1: expected hidden active=1, got active=0"},
        {"# comment\n\nfly away\n", 2, "t.kvx:3: unknown command \"fly\""},
        {"print nobody\n", 2, "t.kvx:1: unknown object \"nobody\""},
        {"click hidden\n", 1, "t.kvx:1: cannot click: hidden is not shown on an active canvas"},
        {"click btn_Away\n", 1, "t.kvx:1: cannot click: btn_Away is off the screen"},
        {"scroll txt-Count nan\n", 2, "t.kvx:1: scroll needs a widget and a number"},
        {"scroll txt-Count inf\n", 2, "t.kvx:1: scroll needs a widget and a number"},
        {"hold 1.5\n", 2, "t.kvx:1: hold needs a fraction"},
        {"key jump\n", 2, "t.kvx:1: unknown key \"jump\""},
        {"frames -2\n", 2, "t.kvx:1: frames needs a whole number"},
        {"type txt-Count x\n", 2, "t.kvx:1: txt-Count is not an input field"},
        {"scroll txt-Count down\n", 2, "t.kvx:1: scroll needs a widget and a number"},
        {"scroll hidden 2\n", 1, "t.kvx:1: cannot scroll: hidden is not shown on an active canvas"},
    };
    for (const Case& c : cases) {
        err.str("");
        EXPECT_EQ(Run(c.script), c.code) << c.script;
        // Searching backward from position 0 can match only at the start, so this is a prefix test
        // and the message may go on after it.
        EXPECT_EQ(err.str().rfind(c.message, 0), 0u) << err.str();
    }
}

TEST_F(ScriptFixture, SecondsRunsWholeFramesOfScaledTime) {
    // 60 frames of 1/60 second, then 4 frames of 0.25, make 64 frames and 2 seconds.
    EXPECT_EQ(Run("seconds 1\ndt 0.25\nseconds 1\n"), 0);
    EXPECT_EQ(scene.GetTime().frameCount, 64);
    EXPECT_DOUBLE_EQ(scene.GetTime().time, 2.0);
}

// A page runs a script a line at a time and its frames one a browser frame: the same script
// gives the same lines, clicks and frames as one run straight through, and a failing line ends
// it with nothing left queued.
TEST_F(ScriptFixture, AScriptSteppedWithQueuedFramesIsTheSameRun) {
    const std::string script =
        "click btn_Count\nhold 0.3\nframes 2\nrelease\nkey enter\nseconds 0.5\n"
        "click btn_Count\nprint txt-Count\nstate\n";
    ASSERT_EQ(Run(script), 0) << err.str();
    const std::string straight = out.str();
    const long straightFrames = scene.GetTime().frameCount;

    // A second scene with the widgets this script touches, under the same names and layout, so
    // that both runs start from frame 0 and their output can be compared exactly.
    Scene other;
    SceneObject& canvas = other.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& b = other.CreateObject("btn_Count", &canvas);
    b.AddComponent<RectLayout>(RectSpec::At({0.2f, 0.2f}, {}, {100, 50}));
    b.AddComponent<Image>();
    Text& count = other.CreateObject("txt-Count", &canvas).AddComponent<Text>("0");
    b.AddComponent<Button>()
        .AddListener([&count] { count.text = std::to_string(std::stoi(count.text) + 1); })
        .Detach();
    HeadlessRunner queued(other);
    queued.SetQueued(true);
    std::ostringstream stepOut, stepErr;
    AutomationScript stepped(queued, stepOut, stepErr, [] { return "\"extra\":true"; });
    stepped.Begin(script + "click nothing_here\nframes 5\n", "t.kvx");
    int code = -1;
    int hostFrames = 0;
    // A negative code means the script has more to do. Queued frames are drained before the next
    // Step, because a line such as print must see the result of the frames queued by the lines
    // before it.
    while (code < 0) {
        if (queued.HasQueuedFrames()) {
            if (queued.RunQueuedFrame()) ++hostFrames;
            continue;
        }
        code = stepped.Step();
    }
    EXPECT_EQ(code, 2);
    EXPECT_NE(stepErr.str().find("t.kvx:10: unknown object"), std::string::npos) << stepErr.str();
    EXPECT_FALSE(queued.HasQueuedFrames());
    EXPECT_EQ(stepOut.str(), straight);
    EXPECT_EQ(count.text, "2");
    EXPECT_EQ(other.GetTime().frameCount, straightFrames);
    EXPECT_EQ(hostFrames, straightFrames);
}

TEST(CommandLineTest, ParsesTheDocumentedOptions) {
    auto c = CommandLine::Parse(
        {"--headless", "--data-dir", "/tmp/k", "--seed", "7", "--dt", "0.02", "--script", "-"});
    ASSERT_TRUE(c) << c.error();
    EXPECT_EQ(c->mode, CommandLine::Mode::Headless);
    EXPECT_EQ(c->dataDir, "/tmp/k");
    EXPECT_EQ(c->seed, 7u);
    EXPECT_DOUBLE_EQ(*c->dt, 0.02);
    EXPECT_EQ(c->script, "-");
    EXPECT_EQ(CommandLine::Parse({"profile", "show", "--data-dir", "d"})->mode,
              CommandLine::Mode::ProfileShow);
    EXPECT_EQ(CommandLine::Parse({"--screenshot", "a.png", "--after", "2"})->screenshot, "a.png");
    EXPECT_EQ(CommandLine::Parse({"--server", "rooms.example:47800"})->server,
              (ServerAddress{"rooms.example", 47800}));
    EXPECT_FALSE(CommandLine::Parse({})->server);
    // Ports 0 and 65536 lie just outside the accepted range. The last case is made of options that
    // are valid apart but refused together.
    for (std::vector<std::string> bad :
         std::vector<std::vector<std::string>>{{"--seed"},
                                               {"--seed", "x"},
                                               {"--dt", "0"},
                                               {"--bogus"},
                                               {"profile", "erase"},
                                               {"--server"},
                                               {"--server", "nohost"},
                                               {"--server", ":47800"},
                                               {"--server", "host:0"},
                                               {"--server", "host:65536"},
                                               {"--server", "ho st:1"},
                                               {"--headless", "--screenshot", "a.png"}}) {
        const auto parsed = CommandLine::Parse(bad);
        EXPECT_FALSE(parsed) << bad[0];
        EXPECT_FALSE(parsed.error().empty()) << bad[0];
    }
}

TEST_F(ScriptFixture, RunsAScriptFileAndReportsOneThatCannotBeOpened) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("korvex-script-" + std::to_string(::getpid()) + ".kvx");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before RunFile opens it.
    std::ofstream(path) << "click btn_Count\nexpect txt-Count 1\nfly away\n";
    AutomationScript s(runner, out, err);
    EXPECT_EQ(s.RunFile(path.string()), 2);
    EXPECT_EQ(err.str().rfind(path.string() + ":3: unknown command \"fly\"", 0), 0u) << err.str();
    std::filesystem::remove(path);

    err.str("");
    // The file was removed above, so the same path now fails to open. That gives code 2 as well,
    // with a message that has no line number.
    EXPECT_EQ(s.RunFile(path.string()), 2);
    EXPECT_EQ(err.str(), "korvex: cannot open script " + path.string() + "\n");
}

}  // namespace
}  // namespace korvex
