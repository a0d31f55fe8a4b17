// Advertisements in the window: the panel over the game takes the player's input while it
// shows, its close button closes it, the window's focus loss is the application leaving, and
// the pictures of a rewarded video and an interstitial in the real game look like them. The
// pictures stay in <build>/artifacts/.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "core/scene/Scene.h"
#include "core/ui/RectLayout.h"
#include "frontend/AdsManager.h"
#include "garage/CarMenuCameraController.h"
#include "match/GameManager.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/PictureChecks.h"
#include "platform/desktop/PngWriter.h"
#include "platform/desktop/SdlEvents.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/posix/ConfigFile.h"
#include "platform/posix/PosixFileStore.h"
#include "profile/DataManager.h"
#include "profile/EmbeddedAssets.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

// One frame at 60 frames per second, used for both the window and the runner so that waits can be
// counted in frames.
constexpr double kDt = 1.0 / 60;

SimulatedAdNetwork::Config Quick() {
    SimulatedAdNetwork::Config c;
    c.loadDelay = 0.1;
    c.interstitialLength = 0.5;
    c.videoLength = 1;
    c.advertiserUrl = "https://ads.example/nitro";
    return c;
}

// The focus loss holds the video's countdown; VISIT is the way out through it; a close before the
// reward asks first.
TEST(WindowAd, ThePanelTakesTheClicksAsksBeforeAVideoLosesItsRewardAndVisitIsLeaving) {
    Scene scene;
    auto network = std::make_unique<SimulatedAdNetwork>(scene, Quick());
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    // At 640 x 360 the canvas is scaled by 0.5: the button covers pixels 50..150 x 50..100.
    SceneObject& b = scene.CreateObject("Button", &canvas);
    b.AddComponent<RectLayout>(RectSpec::At({0, 0}, {100, 100}, {200, 100}, {0, 0}));
    b.AddComponent<Image>();
    int clicks = 0;
    b.AddComponent<Button>().AddListener([&] { ++clicks; }).Detach();

    std::vector<std::string> events;
    RewardBasedVideoAd& video = *network->RewardBasedVideo();
    std::vector<ListenerToken> tokens;
    tokens.push_back(video.OnAdLeavingApplication.Add(
        [&](RewardBasedVideoAd&) { events.emplace_back("left"); }));
    tokens.push_back(
        video.OnAdClosed.Add([&](RewardBasedVideoAd&) { events.emplace_back("closed"); }));

    DesktopOptions o;
    o.width = 640;
    o.height = 360;
    DesktopApp app(scene, o);
    const auto opened = app.Open();
    ASSERT_TRUE(opened) << opened.error();
    network->Initialize("pub-1~1");
    video.LoadAd(AdRequest{}, "pub-1/2");
    for (int i = 0; i < 10; ++i)
        app.Frame(true, kDt);
    ASSERT_TRUE(video.IsLoaded());
    video.Show();
    app.Frame(true, kDt);
    ASSERT_TRUE(network->OnScreen());

    // Under the advertisement the game's button cannot be pressed.
    test::PushMouse(true, 100, 75);
    test::PushMouse(false, 100, 75);
    app.Frame(true, kDt);
    EXPECT_EQ(clicks, 0);

    test::PushFocus(false);
    app.Frame(true, kDt);
    EXPECT_TRUE(scene.App().Paused());
    for (int i = 0; i < 90; ++i)  // past the video's second
        app.Frame(true, kDt);
    EXPECT_TRUE(events.empty()) << "the background only holds the countdown";
    EXPECT_TRUE(network->OnScreen()->paused);
    EXPECT_FALSE(network->OnScreen()->rewarded);
    test::PushFocus(true);
    app.Frame(true, kDt);
    EXPECT_FALSE(scene.App().Paused());
    EXPECT_TRUE(scene.Audio().Paused()) << "still on screen";

    // The close button (180 x 60 canvas units, 32 from the right and 24 from the top) asks
    // first; KEEP WATCHING, or Escape, keeps the video.
    auto press = [&app](int x, int y) {
        test::PushMouse(true, x, y);
        test::PushMouse(false, x, y);
        app.Frame(true, kDt);
        app.Frame(true, kDt);
    };
    press(640 - 16 - 45, 12 + 15);
    ASSERT_TRUE(network->OnScreen());
    test::PushKey(true, SDLK_ESCAPE);
    test::PushKey(false, SDLK_ESCAPE);
    app.Frame(true, kDt);
    app.Frame(true, kDt);
    ASSERT_TRUE(network->OnScreen());
    press(640 - 16 - 45, 12 + 15);
    // The question's CLOSE: 260 x 72, 150 right of the middle, 64 over its card's bottom.
    press(320 + 75, 180 + 75 - 32);
    EXPECT_FALSE(network->OnScreen());
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
    EXPECT_FALSE(scene.Audio().Paused());

    // VISIT, at the advertisement's bottom right, opens the advertiser's page: leaving.
    scene.App().SetUrlOpener([](const std::string&) { return true; });
    video.LoadAd(AdRequest{}, "pub-1/2");
    for (int i = 0; i < 10; ++i)
        app.Frame(true, kDt);
    ASSERT_TRUE(video.IsLoaded());
    video.Show();
    app.Frame(true, kDt);
    press(510, 258);
    EXPECT_EQ(events, (std::vector<std::string>{"closed", "left"}));
    EXPECT_EQ(scene.App().OpenedUrls(), std::vector<std::string>{"https://ads.example/nitro"});
    press(640 - 16 - 45, 12 + 15);
    press(320 + 75, 180 + 75 - 32);
    EXPECT_FALSE(network->OnScreen());

    test::PushMouse(true, 100, 75);
    test::PushMouse(false, 100, 75);
    app.Frame(true, kDt);
    EXPECT_EQ(clicks, 1) << "the game has the clicks back";
}

using testing::Rgb;

// The tolerance bounds the sum over the three channels, not each one: (12, 12, 15) against (8, 8,
// 15) differs by 8 and passes at 12, while 5 off in every channel gives 15 and fails.
bool Near(Rgb a, Rgb b, int tolerance = 12) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= tolerance;
}

// The real game in the window: the garage's video and the third online match's interstitial.
TEST(WindowAd, TheGaragesVideoAndTheThirdMatchsInterstitialCoverTheScreen) {
    const fs::path artifacts = fs::path(KORVEX_BUILD_DIR) / "artifacts";
    fs::create_directories(artifacts);
    const fs::path data =
        fs::temp_directory_path() / ("korvex-window-ads-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    auto settings = std::make_shared<Settings>();
    if (auto text = FindEmbeddedAsset("settings.toml")) {
        if (auto parsed = ParseConfig(*text, "settings.toml")) settings->Merge(*parsed);
    }
    {
        Scene scene(SceneConfig{std::make_shared<PosixFileStore>(data.string()), 3, settings});
        auto network = std::make_unique<SimulatedAdNetwork>(scene, Quick());
        RunningSceneScope running(scene);
        BuildGameScene(scene);
        DesktopOptions o;
        DesktopApp app(scene, o);
        const auto opened = app.Open();
        ASSERT_TRUE(opened) << opened.error();
        HeadlessRunner runner(scene, kDt);
        runner.SetFrameFunction([&app](Scene&, double dt) { app.Frame(false, dt); });
        runner.Frames(2);
        auto click = [&](const char* name) {
            SceneObject* obj = scene.Find(name);
            ASSERT_NE(obj, nullptr) << name;
            ASSERT_TRUE(runner.Click(*obj)) << name;
            runner.Frames(1);
        };
        auto picture = [&](const char* name) {
            auto img = app.Capture();
            EXPECT_TRUE(img);
            if (img) {
                EXPECT_TRUE(PngWriter::WriteFile(*img, (artifacts / name).string()));
            }
            return img;
        };
        const Rgb shade{8, 8, 15};
        const Rgb badge{255, 204, 41};

        click("button_endTutorial");  // a first launch
        click("btn_Garage");
        runner.Seconds(CarMenuCameraController::kMoveTime);
        click("btn_UnlockCar");
        runner.Seconds(0.2);
        click("btn_WatchVideo");
        runner.Seconds(0.5);
        auto video = picture("ad_rewarded_video.png");
        ASSERT_TRUE(video);
        EXPECT_TRUE(Near(testing::At(*video, 10, 710), shade)) << "the shade covers the garage";
        EXPECT_TRUE(Near(testing::At(*video, 60, 31), badge, 30)) << "the AD badge";
        runner.Seconds(0.6);
        ASSERT_TRUE(network->OnScreen() && network->OnScreen()->rewarded);
        ASSERT_TRUE(network->CloseAdOnScreen());
        runner.Frames(2);
        EXPECT_EQ(DataManager::Instance->myData.playerCoins, 200);
        auto garage = picture("ad_after_video.png");
        ASSERT_TRUE(garage);
        EXPECT_FALSE(Near(testing::At(*garage, 60, 31), badge, 30)) << "the garage is back";

        GameManager& gm = *GameManager::Instance;
        for (int match = 1; match <= 3; ++match) {
            gm.CountOnlineMatchForInterstitial();
            runner.Seconds(0.2);
        }
        ASSERT_TRUE(gm.ShowInterstitialAfterOnlineMatch());
        runner.Frames(2);
        ASSERT_TRUE(network->OnScreen());
        auto interstitial = picture("ad_interstitial.png");
        ASSERT_TRUE(interstitial);
        EXPECT_TRUE(Near(testing::At(*interstitial, 10, 710), shade));
        EXPECT_TRUE(Near(testing::At(*interstitial, 60, 31), badge, 30));
    }
    fs::remove_all(data);
}

}  // namespace
}  // namespace korvex
