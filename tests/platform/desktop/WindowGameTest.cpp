// Plays the real game in a window under Xvfb through the automation script and looks at the
// pictures it takes, as a player would see them. The pictures stay in <build>/artifacts/.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "content/GameScene.h"
#include "core/scene/Scene.h"
#include "core/ui/Widgets.h"
#include "profile/DataManager.h"
#include "profile/ProfileCodec.h"
#include "profile/ProfileFiles.h"
#include "support/PngDecode.h"

extern char** environ;

namespace korvex {
namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// Starts the game with an argument vector and waits (at most `timeout`) for it to finish.
RunResult RunGame(const std::vector<std::string>& args, const fs::path& log,
                  std::chrono::seconds timeout) {
    std::vector<std::string> all{KORVEX_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    RunResult r;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return r;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.output = "timed out\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    std::stringstream s;
    s << std::ifstream(log).rdbuf();
    r.output += s.str();
    return r;
}

struct Shade {
    int r, g, b;
    int Distance(const Shade& o) const {
        return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b);
    }
    int Luma() const { return (r * 3 + g * 6 + b) / 10; }
};

Shade Pixel(const test::DecodedPng& img, int x, int y) {
    const std::uint8_t* p = img.At(x, y);
    return {p[0], p[1], p[2]};
}

Shade FromColor(const Color& c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

// A fresh data directory is a first launch, which opens on the tutorial.
constexpr const char* kPastTutorial = "click button_endTutorial\n";

class WindowGame : public ::testing::Test {
protected:
    void SetUp() override {
        artifacts = fs::path(KORVEX_BUILD_DIR) / "artifacts";
        fs::create_directories(artifacts);
        work = fs::temp_directory_path() /
               ("korvex-window-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work / "data");
        // The same scene the game builds, to know where its widgets sit and what they look like;
        // past the tutorial, as the scripts below are.
        BuildGameScene(scene);
        if (DataManager::Instance != nullptr) DataManager::Instance->EndTutorial();
        // Settled, as the pictures are taken: the home screen's intro in frames of a second.
        for (int i = 0; i < 8; ++i)
            scene.RunFrame(1.0);
        if (SceneObject* badge = scene.FindIncludingInactive("ach_Notifify"))
            badge->SetActive(true);
    }
    void TearDown() override { fs::remove_all(work); }

    Rect RectOf(const std::string& name) {
        Rect r;
        SceneObject* o = scene.Find(name);
        EXPECT_NE(o, nullptr) << name;
        if (o != nullptr) {
            EXPECT_TRUE(scene.Ui().ScreenRectOf(*o, Screen{1280, 720}, r)) << name;
        }
        return r;
    }

    fs::path artifacts;
    fs::path work;
    Scene scene;
    RunningSceneScope running{scene};
};

// A returning player's data directory: coins wait on an achievement, so the badge is lit.
void WriteReturningPlayer(const fs::path& dir) {
    PlayerData data = PlayerData::FirstLaunch();
    data.playerName = "Nova";
    data.playerCoins = 1250;
    AchievementsData achievements = AchievementsData::FirstLaunch();
    achievements.collectRewardCoins[3] = 100;
    auto write = [&](std::string_view name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    };
    write(ProfileFiles::kDataFile, Encode(data));
    write(ProfileFiles::kStatsFile, Encode(PlayerStats::FirstLaunch()));
    write(ProfileFiles::kAchievementsFile, Encode(achievements));
}

TEST_F(WindowGame, HomeScreenShowsTheMenuOnceItsIntroHasSettled) {
    fs::path png = artifacts / "home.png";
    fs::remove(png);
    WriteReturningPlayer(work / "data");
    fs::path script = work / "home.kvx";
    std::ofstream(script) << "expect homeView active=1\nexpect ach_Notifify active=1\n";
    // The intro ends about 2 s after the screen appears.
    RunResult run = RunGame(
        {"--data-dir", (work / "data").string(), "--width", "1280", "--height", "720", "--script",
         script.string(), "--dt", "0.016666666", "--screenshot", png.string(), "--after", "2.5"},
        work / "home.log", std::chrono::seconds(120));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::cout << run.output;
    auto img = test::DecodePngFile(png.string());
    ASSERT_TRUE(img) << "no picture at " << png;
    ASSERT_EQ(img->width, 1280);
    ASSERT_EQ(img->height, 720);
    EXPECT_EQ(img->channels, 3);

    // The badge in its own red on the achievements button's corner, beside its mark.
    Rect badge = RectOf("ach_Notifify");
    Shade badgeColour =
        FromColor(scene.FindIncludingInactive("ach_Notifify")->GetComponent<Image>()->color);
    EXPECT_LT(Pixel(*img, static_cast<int>(badge.x + badge.width * 0.5f) + 8,
                    static_cast<int>(badge.y + badge.height * 0.5f))
                  .Distance(badgeColour),
              40)
        << "no badge";
    // Every label of the bottom row stays clear of its button's left and right edges: the
    // columns next to the edges show only the face's colour.
    // (The badge and its shadow cover a corner of the achievements button.)
    const Rect badgeArea{badge.x - 14, badge.y - 14, badge.width + 28, badge.height + 28};
    for (const char* name : {"btn_Garage", "btn_Achievements", "btn_Share", "btn_About"}) {
        SCOPED_TRACE(name);
        Rect r = RectOf(name);
        Shade face = FromColor(scene.Find(name)->GetComponent<Image>()->color);
        int strayed = 0;
        for (int y = static_cast<int>(r.y) + 16; y < static_cast<int>(r.y + r.height) - 16; ++y) {
            for (int dx = 4; dx < 12; ++dx) {
                for (int x : {static_cast<int>(r.x) + dx, static_cast<int>(r.x + r.width) - dx}) {
                    if (badgeArea.Contains({static_cast<float>(x), static_cast<float>(y)}))
                        continue;
                    strayed += Pixel(*img, x, y).Distance(face) > 60;
                }
            }
        }
        EXPECT_EQ(strayed, 0);
    }
    // Each play button shows its own colour across its face and rounded corners.
    for (const char* name : {"btn_PlaySolo", "btn_PlayOnline"}) {
        SCOPED_TRACE(name);
        Rect r = RectOf(name);
        Shade face = FromColor(scene.Find(name)->GetComponent<Image>()->color);
        int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y);
        int x1 = static_cast<int>(r.x + r.width), y1 = static_cast<int>(r.y + r.height);
        int matching = 0, samples = 0;
        // The strip inside the left and right edges, clear of the label.
        for (int y = y0 + 24; y < y1 - 24; y += 3) {
            for (int x : {x0 + 8, x0 + 20, x1 - 20, x1 - 8}) {
                ++samples;
                if (Pixel(*img, x, y).Distance(face) < 24) ++matching;
            }
        }
        EXPECT_GT(matching, samples * 9 / 10);
        EXPECT_GT(Pixel(*img, x0 + 1, y0 + 1).Distance(face), 60) << "corner not rounded";
        // The bold label: light pixels in the middle of the face.
        int light = 0;
        for (int y = y0 + 10; y < y1 - 10; ++y) {
            for (int x = x0 + 60; x < x1 - 60; ++x)
                light += Pixel(*img, x, y).Luma() > 225;
        }
        EXPECT_GT(light, 400) << "no label text";
    }
    // The logo: a large title in its own colour over its panel.
    Rect title = RectOf("txt_Title");
    Shade titleColour = FromColor(scene.Find("txt_Title")->GetComponent<Text>()->color);
    int titlePixels = 0;
    for (int y = static_cast<int>(title.y); y < static_cast<int>(title.y + title.height); ++y) {
        for (int x = static_cast<int>(title.x); x < static_cast<int>(title.x + title.width); ++x) {
            titlePixels += Pixel(*img, x, y).Distance(titleColour) < 40;
        }
    }
    EXPECT_GT(titlePixels, 8000);
    // Sky between the top bar and the logo: bluer than it is red.
    std::vector<int> blueness;
    const int skyRow = static_cast<int>(title.y) - 12;
    for (int x = 0; x < img->width; x += 8)
        blueness.push_back(Pixel(*img, x, skyRow).b - Pixel(*img, x, skyRow).r);
    std::nth_element(blueness.begin(), blueness.begin() + static_cast<long>(blueness.size() / 2),
                     blueness.end());
    EXPECT_GT(blueness[blueness.size() / 2], 40) << "no sky behind the menu";
}

TEST_F(WindowGame, ScriptsDriveTheWindowAndReportThroughTheirExitCode) {
    struct Case {
        const char* name;
        const char* script;
        int exitCode;
        const char* output;
    };
    const Case cases[] = {
        {"passes", "frames 3\nprint homeView\nexpect btn_PlaySolo active=1\nseconds 0.5\n", 0,
         "homeView active=1"},
        {"expectation fails", "frames 2\nexpect homeView active=0\n", 1, "homeView"},
        {"unknown object", "click btn_NoSuchButton\n", 2, "btn_NoSuchButton"},
        // Confirming on the quit panel closes the window at once: the long wait never runs.
        {"quit", "key back\nclick btn_QuitConfirm\nseconds 100000\n", 0, "log: quitting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path script = work / "case.kvx";
        std::ofstream(script) << kPastTutorial << c.script;
        // Each case a first launch of its own.
        RunResult run = RunGame({"--data-dir", (work / (std::string("data-") + c.name)).string(),
                                 "--width", "640", "--height", "360", "--script", script.string()},
                                work / "case.log", std::chrono::seconds(120));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.output), std::string::npos) << run.output;
    }
}

TEST_F(WindowGame, SoloMatchShowsTheArenaTheCarAndTheHud) {
    // The follow camera is part of every game scene: a scene without it is broken, not early.
    ASSERT_NE(scene.FindIncludingInactive("CameraOrbit"), nullptr);
    fs::path script = work / "solo.kvx";
    std::ofstream(script) << kPastTutorial << "click btn_PlaySolo\n";
    fs::path png = artifacts / "solo.png";
    fs::remove(png);
    RunResult run = RunGame({"--data-dir", (work / "data").string(), "--width", "1280", "--height",
                             "720", "--seed", "7", "--script", script.string(), "--screenshot",
                             png.string(), "--after", "3", "--dt", "0.016666666"},
                            work / "solo.log", std::chrono::seconds(180));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::cout << run.output;
    auto img = test::DecodePngFile(png.string());
    ASSERT_TRUE(img) << "no picture at " << png;
    ASSERT_EQ(img->width, 1280);
    ASSERT_EQ(img->height, 720);
    const int w = img->width, h = img->height;

    // The home screen has gone: its solo button no longer shows where it was.
    Rect button = RectOf("btn_PlaySolo");
    Shade face = FromColor(scene.Find("btn_PlaySolo")->GetComponent<Image>()->color);
    int stillThere = 0;
    for (int y = static_cast<int>(button.y) + 20;
         y < static_cast<int>(button.y + button.height) - 20; y += 4) {
        stillThere += Pixel(*img, static_cast<int>(button.x) + 10, y).Distance(face) < 24;
    }
    EXPECT_LT(stillThere, 3) << "still on the home screen";

    // The floor: the typical colour of the lower corners' band fills most of the frame.
    std::vector<Shade> band;
    for (int y = h * 80 / 100; y < h * 95 / 100; y += 4) {
        for (int x = 0; x < w; x += 4) {
            if (x < w / 4 || x > w * 3 / 4) band.push_back(Pixel(*img, x, y));
        }
    }
    auto median = [&](auto channel) {
        std::vector<int> v;
        for (const Shade& p : band)
            v.push_back(channel(p));
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    Shade ground{median([](const Shade& p) { return p.r; }), median([](const Shade& p) { return p.g; }),
               median([](const Shade& p) { return p.b; })};
    long groundPixels = 0;
    for (int y = 0; y < h; y += 2) {
        for (int x = 0; x < w; x += 2)
            groundPixels += Pixel(*img, x, y).Distance(ground) < 60;
    }
    EXPECT_GT(groundPixels, (w / 2) * (h / 2) * 4 / 10)
        << "the floor should cover most of the view";

    // The player's car: a cluster of clearly different pixels near the middle.
    long carPixels = 0, sumX = 0, sumY = 0;
    for (int y = h * 30 / 100; y < h * 85 / 100; ++y) {
        for (int x = w * 35 / 100; x < w * 65 / 100; ++x) {
            if (Pixel(*img, x, y).Distance(ground) > 120) {
                ++carPixels;
                sumX += x;
                sumY += y;
            }
        }
    }
    ASSERT_GT(carPixels, 1500) << "no car near the centre";
    EXPECT_NEAR(static_cast<double>(sumX) / carPixels, w / 2.0, w * 0.1);

    // The heads-up display: text along the top, i.e. many sharp light/dark edges.
    int edges = 0;
    for (int y = 0; y < h * 15 / 100; ++y) {
        for (int x = 1; x < w; ++x)
            edges += std::abs(Pixel(*img, x, y).Luma() - Pixel(*img, x - 1, y).Luma()) > 90;
    }
    EXPECT_GT(edges, 150) << "no HUD text at the top";
}

// SHARE in the window: the picture of the screen, share card and all, lands in the user's
// pictures folder and the game says where.
TEST_F(WindowGame, SharingSavesThePictureAmongTheUsersPictures) {
    WriteReturningPlayer(work / "data");
    const fs::path home = work / "home";
    fs::create_directories(home);
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    fs::path script = work / "share.kvx";
    std::ofstream(script)
        << "seconds 2.1\nclick btn_Share\nframes 2\nclick btn_ShareScreenshot\n"
           "frames 6\nexpect shareSheet active=1\nexpect btn_OpenPicture active=1\n";
    RunResult run = RunGame({"--data-dir", (work / "data").string(), "--width", "1280", "--height",
                             "720", "--script", script.string(), "--dt", "0.016666666"},
                            work / "share.log", std::chrono::seconds(120));
    if (oldHome != nullptr) setenv("HOME", savedHome.c_str(), 1);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(home / "Pictures" / "Korvex"))
        saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NE(run.output.find("log: share: Picture saved to " + saved[0].string()),
              std::string::npos)
        << run.output;
    auto img = test::DecodePngFile(saved[0].string());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 1280);
    EXPECT_EQ(img->height, 720);
    EXPECT_EQ(img->channels, 3);
    // The share card in the middle, its buttons out of the picture and the banner in their place.
    scene.FindIncludingInactive("sharePanel")->SetActive(true);
    Rect card = RectOf("sharePanel_card");
    Shade cardColour = FromColor(scene.Find("sharePanel_card")->GetComponent<Image>()->color);
    EXPECT_LT(Pixel(*img, static_cast<int>(card.x) + 30, static_cast<int>(card.y + card.height / 2))
                  .Distance(cardColour),
              24);
    Rect share = RectOf("btn_ShareScreenshot");
    Shade shareColour = FromColor(scene.Find("btn_ShareScreenshot")->GetComponent<Image>()->color);
    EXPECT_GT(Pixel(*img, static_cast<int>(share.x) + 12, static_cast<int>(share.y) + 12)
                  .Distance(shareColour),
              60);
}

}  // namespace
}  // namespace korvex
