// Sharing a picture of the game from the share panel: the pictures written, what the share
// sheet is handed, the share count and its special achievement, and shares that fail.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "frontend/FrontEndGame.h"
#include "frontend/ShareScreenshot.h"
#include "frontend/ShareSheet.h"
#include "frontend/TakeAndShareScreenshot.h"
#include "platform/headless/RecordedShares.h"

namespace korvex {
namespace {

using test::FrontEndGame;
using test::Profile;

// Counts the saves of each file.
class CountingStore : public FileStore {
public:
    explicit CountingStore(const std::string& dir) : inner_(dir) {}
    bool HasDirectory() const override { return inner_.HasDirectory(); }
    std::string Location() const override { return inner_.Location(); }
    EntryKind KindOf(std::string_view name) const override { return inner_.KindOf(name); }
    Result<std::vector<std::uint8_t>> Read(std::string_view name) const override {
        return inner_.Read(name);
    }
    Result<void> WriteAtomic(std::string_view name,
                             const std::vector<std::uint8_t>& bytes) override {
        ++saves[std::string(name)];
        return inner_.WriteAtomic(name, bytes);
    }
    bool Remove(std::string_view name) override { return inner_.Remove(name); }
    Result<std::string> KeepAside(std::string_view name, std::string_view label) override {
        return inner_.KeepAside(name, label);
    }
    Result<void> CheckWritable() const override { return inner_.CheckWritable(); }

    std::map<std::string, int> saves;

private:
    PosixFileStore inner_;
};

// The share sheet of the headless backend, which also keeps the file each share pointed at as
// it was at that moment.
class ReadingShares : public RecordedShares {
public:
    Result<ShareReceipt> Share(const ShareRequest& request) override {
        seen.push_back(test::ReadFile(request.Picture()));
        return RecordedShares::Share(request);
    }
    std::vector<test::FileBytes> seen;
};

struct PngSize {
    int width = 0, height = 0, colourType = -1;
};

// Width, height and colour type from a PNG's header (2: RGB, 6: RGB with alpha).
std::optional<PngSize> HeaderOf(const test::FileBytes& png) {
    static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() < 33 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin()))
        return std::nullopt;
    auto be = [&](std::size_t at) {
        return static_cast<int>((png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) |
                                png[at + 3]);
    };
    return PngSize{be(16), be(20), png[25]};
}

// A returning player's game on a small screen, whose pictures come from a stand-in renderer
// (headless draws nothing): a gradient of the screen's size times the scale asked for.
struct ShareGame {
    std::shared_ptr<CountingStore> store;
    std::shared_ptr<ReadingShares> shares = std::make_shared<ReadingShares>();
    FrontEndGame game;
    int captures = 0;
    bool bannerInPicture = false;
    bool pictures = true;

    explicit ShareGame(const Profile& p = {}) : ShareGame(test::ReturningPlayer(p)) {}
    explicit ShareGame(const std::string& dir)
        : store(std::make_shared<CountingStore>(dir)), game(dir, store) {
        Scene& scene = game.scene;
        scene.SetShareBridge(shares);
        scene.GetScreen() = {320, 180};
        scene.Capture().SetProvider([this](int scale) -> std::optional<CapturedImage> {
            ++captures;
            bannerInPicture = game.Active("screenShotPanel");
            if (!pictures) return std::nullopt;
            CapturedImage img;
            img.width = game.scene.GetScreen().width * scale;
            img.height = game.scene.GetScreen().height * scale;
            for (int i = 0; i < img.width * img.height; ++i) {
                img.rgb.push_back(static_cast<std::uint8_t>(i));
                img.rgb.push_back(static_cast<std::uint8_t>(i / img.width));
                img.rgb.push_back(static_cast<std::uint8_t>(captures));
            }
            return img;
        });
        game.runner.Seconds(2.1);  // the home screen's intro
        game.Press("btn_Share");
        game.runner.Frames(1);
        EXPECT_TRUE(game.Active("sharePanel"));
    }
    TakeAndShareScreenshot& Take() {
        return *game.Named("sharePanel").GetComponent<TakeAndShareScreenshot>();
    }
    ShareScreenshot& Quick() { return *game.Named("sharePanel").GetComponent<ShareScreenshot>(); }
    std::filesystem::path File(const std::string& name) {
        return std::filesystem::path(game.dir) / name;
    }
    std::string Notice() { return game.Named("txt_ShareMessage").GetComponent<Text>()->text; }
    // SHARE, and the frames until the share has been handed over (the picture is checked for
    // every 0.05 s).
    void ShareWithText() {
        game.Press("btn_ShareScreenshot");
        game.runner.Frames(4);
    }
    void SharePictureOnly() {
        game.Press("btn_SharePicture");
        game.runner.Frames(1);
    }
};

TEST(ShareScreenshot, SendsTheNewPictureAsAnIntentThroughTheChooser) {
    ShareGame g;
    // The last share's picture, of another size.
    test::WriteFile(g.File("korvex_ss.png"), test::FileBytes(100, 7));
    g.SharePictureOnly();
    ASSERT_EQ(g.shares->Requests().size(), 1u);
    const ShareRequest& r = g.shares->Requests()[0];
    ASSERT_TRUE(r.intent);
    EXPECT_EQ(r.intent->action, "android.intent.action.SEND");
    EXPECT_EQ(r.intent->extras.at("android.intent.extra.STREAM"),
              "file://" + g.File("korvex_ss.png").string());
    EXPECT_EQ(r.intent->extras.at("android.intent.extra.SUBJECT"), "Share");
    EXPECT_EQ(r.intent->type, "image/png") << "the file holds a PNG";
    EXPECT_TRUE(r.chooser);
    EXPECT_EQ(r.chooserTitle, "Select sharing app");
    // Exactly the screen's pixels, RGB without alpha, and the one just taken.
    const auto header = HeaderOf(g.shares->seen[0]);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 320);
    EXPECT_EQ(header->height, 180);
    EXPECT_EQ(header->colourType, 2);
    EXPECT_TRUE(g.bannerInPicture) << "the panel is part of the picture";
    EXPECT_FALSE(g.game.Active("screenShotPanel")) << "and gone once the intent has started";
    EXPECT_FALSE(g.Quick().isProcessing);
}

// Whatever goes wrong, the press ends cleanly: the player is told, no old picture is shared,
// and the next press shares again.
TEST(ShareScreenshot, AFailedOrRefusedShareEndsCleanlySoTheNextPressWorks) {
    struct Case {
        const char* name;
        void (*spoil)(ShareGame&);
        const char* told;
    };
    const Case cases[] = {
        {"no picture", [](ShareGame& g) { g.pictures = false; }, "No picture could be taken"},
        {"refused", [](ShareGame& g) { g.shares->RefuseNext("the share sheet is busy"); },
         "Nothing was shared: the share sheet is busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShareGame g;
        test::WriteFile(g.File("korvex_ss.png"), test::FileBytes(100, 7));
        c.spoil(g);
        g.SharePictureOnly();
        EXPECT_TRUE(g.shares->Requests().empty());
        EXPECT_NE(g.Notice().find(c.told), std::string::npos) << g.Notice();
        EXPECT_TRUE(g.game.Active("shareSheet"));
        EXPECT_FALSE(g.Quick().isProcessing);
        EXPECT_FALSE(g.game.Active("screenShotPanel"));
        if (!g.pictures) {
            EXPECT_FALSE(std::filesystem::exists(g.File("korvex_ss.png")))
                << "the old picture went first";
        }
        g.pictures = true;
        g.SharePictureOnly();
        EXPECT_EQ(g.shares->Requests().size(), 1u) << "the next press shares";
    }
}

TEST(ShareScreenshot, HidingThePanelMidCaptureLeavesNothingHalfDone) {
    ShareGame g;
    g.Quick().ShareButton();  // between frames: the capture waits for the end of the next one
    EXPECT_TRUE(g.Quick().isProcessing);
    g.game.Named("sharePanel").SetActive(false);
    EXPECT_FALSE(g.Quick().isProcessing);
    EXPECT_FALSE(g.game.Active("screenShotPanel"));
    g.game.runner.Frames(2);
    EXPECT_TRUE(g.shares->Requests().empty());
}

TEST(TakeAndShareScreenshot, SharesTheNewPictureWithItsTextAtTheScaleAsked) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE("upscaleAmount " + std::to_string(scale));
        Profile p;
        p.stats.bestScore = 4321;
        ShareGame g(p);
        g.Take().upscaleAmount = scale;
        // A picture left by the last share: the share must not go out with it.
        test::WriteFile(g.File("screenshot.png"), test::FileBytes(100, 7));
        EXPECT_EQ(g.game.Named("txt_BestScore").GetComponent<Text>()->text, "4321");
        g.ShareWithText();
        ASSERT_EQ(g.shares->Requests().size(), 1u);
        const ShareRequest& r = g.shares->Requests()[0];
        EXPECT_FALSE(r.intent);
        EXPECT_EQ(r.text, "Can you beat my best score in Korvex?");
        EXPECT_EQ(r.picturePath, g.File("screenshot.png").string());
        EXPECT_TRUE(r.chooser);
        EXPECT_EQ(r.chooserTitle, "Select app to share screenshot on");
        const auto header = HeaderOf(g.shares->seen[0]);
        ASSERT_TRUE(header) << "the file at the moment of the share is the new picture";
        EXPECT_EQ(header->width, 320 * scale);
        EXPECT_EQ(header->height, 180 * scale);
        EXPECT_EQ(header->colourType, 2);
        // The buttons are out of the picture and back after it.
        EXPECT_TRUE(g.game.Active("sharePanel_buttons"));
        EXPECT_EQ(g.game.Data().myStats.totalScoreShare, 1);
    }
}

TEST(TakeAndShareScreenshot, TheTwentyFirstShareEarnsTheShareAchievementAndSavesItOnce) {
    Profile p;
    p.stats.totalScoreShare = 19;
    ShareGame g(p);
    auto& data = g.game.Data();
    g.store->saves.clear();
    g.ShareWithText();
    EXPECT_EQ(data.myStats.totalScoreShare, 20);
    EXPECT_FALSE(data.myAchievements.specialAchievements[0]) << "the 20th leaves it open";
    EXPECT_EQ(g.store->saves["myAchievements.dat"], 0);
    EXPECT_EQ(g.store->saves["myStats.dat"], 1);
    g.ShareWithText();
    EXPECT_EQ(data.myStats.totalScoreShare, 21);
    EXPECT_TRUE(data.myAchievements.specialAchievements[0]);
    EXPECT_EQ(g.store->saves["myAchievements.dat"], 1);
    g.ShareWithText();
    EXPECT_EQ(g.store->saves["myAchievements.dat"], 1) << "later shares save the statistics only";
    EXPECT_EQ(g.store->saves["myStats.dat"], 3);
    const Profile saved = test::Saved(g.game.dir);
    EXPECT_EQ(saved.stats.totalScoreShare, 22);
    EXPECT_TRUE(saved.achievements.specialAchievements[0]);
}

TEST(TakeAndShareScreenshot, OnlySharesTheSheetTookAreCounted) {
    ShareGame g;
    g.shares->RefuseNext("no app to share with");
    g.ShareWithText();
    EXPECT_EQ(g.game.Data().myStats.totalScoreShare, 0);
    EXPECT_NE(g.Notice().find("no app to share with"), std::string::npos);
    g.pictures = false;
    g.ShareWithText();
    EXPECT_EQ(g.game.Data().myStats.totalScoreShare, 0);
    EXPECT_NE(g.Notice().find("No picture could be taken"), std::string::npos);
    EXPECT_TRUE(g.game.Active("sharePanel_buttons")) << "the panel is whole again";
    g.pictures = true;
    g.ShareWithText();
    EXPECT_EQ(g.game.Data().myStats.totalScoreShare, 1);
}

TEST(TakeAndShareScreenshot, BackHidesThePanelASecondLaterAlsoWhileAShareWaits) {
    ShareGame g;
    g.game.Press("btn_ShareScreenshot");
    // The share waits for its picture; the buttons are out of the picture meanwhile, so the
    // back button is pressed the way the scene binds it.
    ASSERT_TRUE(g.shares->Requests().empty());
    g.Take().GoBackToHome();
    g.game.runner.Seconds(0.98);
    EXPECT_TRUE(g.game.Active("sharePanel"));
    EXPECT_EQ(g.shares->Requests().size(), 1u) << "the share went on";
    g.game.runner.Seconds(0.03);
    EXPECT_FALSE(g.game.Active("sharePanel"));
    EXPECT_TRUE(g.game.Active("homeView"));
    EXPECT_EQ(g.game.Data().myStats.totalScoreShare, 1);

    // Hidden while a share still waits: that share is dropped and the panel is whole when it
    // comes back.
    g.game.Press("btn_Share");
    g.game.runner.Frames(1);
    g.Take().ShareScreenshotWithText();
    EXPECT_FALSE(g.game.Active("sharePanel_buttons"));
    g.game.Named("sharePanel").SetActive(false);
    g.game.runner.Seconds(0.5);
    g.game.Named("sharePanel").SetActive(true);
    EXPECT_TRUE(g.game.Active("sharePanel_buttons"));
    EXPECT_EQ(g.shares->Requests().size(), 1u);
}

TEST(ShareSheet, TellsWhereThePictureWentOpensItAndPassesOnLaterNews) {
    ShareGame g;
    // A receipt that names a saved copy, as the desktop's is.
    struct SavingShares : RecordedShares {
        Result<ShareReceipt> Share(const ShareRequest& r) override {
            (void)RecordedShares::Share(r);
            return ShareReceipt{"Picture saved to /pictures/Korvex/shot.png",
                                "/pictures/Korvex/shot.png"};
        }
    };
    auto saving = std::make_shared<SavingShares>();
    g.game.scene.SetShareBridge(saving);
    g.ShareWithText();
    EXPECT_EQ(g.Notice(), "Picture saved to /pictures/Korvex/shot.png");
    EXPECT_TRUE(
        g.game.scene.GetLog().Contains("share: Picture saved to /pictures/Korvex/shot.png"));
    ASSERT_TRUE(g.game.Active("btn_OpenPicture"));
    g.game.Press("btn_OpenPicture");
    g.game.runner.Frames(1);
    EXPECT_EQ(saving->Opened(), std::vector<std::string>{"/pictures/Korvex/shot.png"});
    EXPECT_FALSE(g.game.Active("shareSheet"));

    saving->ReportLater("The share command uploader failed (exit status 3)");
    EXPECT_TRUE(g.game.Active("shareSheet"));
    EXPECT_EQ(g.Notice(), "The share command uploader failed (exit status 3)");
    EXPECT_FALSE(g.game.Active("btn_OpenPicture"));
    g.game.Press("btn_ShareOk");
    g.game.runner.Frames(1);
    EXPECT_FALSE(g.game.Active("shareSheet"));
}

}  // namespace
}  // namespace korvex
