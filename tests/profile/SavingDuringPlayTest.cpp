// What the player is told about saving while the game runs: a save that fails, and a second copy
// of the game on the same profile.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "garage/GarageFixture.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;
using test::GameLaunch;
using test::GarageLaunch;
using test::GarageProfile;

std::string NoticeText(GameLaunch& game) {
    return game.Find("txt_ProfileNotice")->GetComponent<Text>()->text;
}

// A directory where the new profile would be written makes every save of it fail for real
// (whoever runs the test); once it has gone, the next save takes everything earned meanwhile.
TEST(SavingDuringPlay, AFailedSaveIsToldOnTheHomeScreenUntilALaterSaveSucceeds) {
    GarageProfile profile;
    profile.data.playerCoins = 100;
    profile.progress.achievementsCurrentLevel[0] = 1;
    profile.progress.collectRewardCoins[0] = 150;
    profile.progress.achievementsCurrentLevel[1] = 1;
    profile.progress.collectRewardCoins[1] = 50;
    GarageLaunch game(profile);
    ASSERT_FALSE(game.Active("profileNotice"));
    const fs::path inTheWay = fs::path(game.Files().Directory()) / "myData.dat.next";
    fs::create_directories(inTheWay);

    game.Click("btn_Achievements");
    game.Click("collectButtons_0");
    game.Runner().Seconds(1.7);
    game.Click("btn_Back");
    ASSERT_TRUE(game.Active("homeView"));
    EXPECT_TRUE(game.Active("profileNotice"));
    EXPECT_EQ(NoticeText(game),
              "Your progress could not be saved (Is a directory); the game tries again at the "
              "next save.");
    EXPECT_EQ(game.OnDisk<PlayerData>().playerCoins, 100);
    EXPECT_FALSE(game.Data().SaveStatus());

    fs::remove(inTheWay);
    game.Click("btn_Achievements");
    game.Click("collectButtons_1");
    game.Runner().Seconds(1.7);
    game.Click("btn_Back");
    EXPECT_FALSE(game.Active("profileNotice"));
    EXPECT_TRUE(game.Data().Notices().empty());
    EXPECT_EQ(game.OnDisk<PlayerData>().playerCoins, 300);
    EXPECT_EQ(game.OnDisk<AchievementsData>().collectRewardCoins[0], 0);
    // The run did lose a save on the way: a headless run still ends with code 3.
    EXPECT_FALSE(game.Data().SaveStatus());
}

// The first copy holds the directory; the second plays but writes, moves and removes nothing,
// and says so. Once the first has gone, the next launch has the directory again.
TEST(SavingDuringPlay, ASecondCopyOnTheSameProfileSaysSoAndChangesNothing) {
    GarageProfile profile;
    profile.data.playerCoins = 100;
    const std::string dir = profile.WriteTo(test::FreshDataDir());
    test::WriteFile(fs::path(dir) / "myStats.dat.tmp-1", {'x'});
    auto first = std::make_unique<GameLaunch>(dir);
    EXPECT_FALSE(fs::exists(fs::path(dir) / "myStats.dat.tmp-1")) << "a dead run's temporary file";
    EXPECT_TRUE(first->Data().Notices().empty());

    // The first copy's save under way, and the files as they are.
    test::WriteFile(fs::path(dir) / "myData.dat.tmp-2", {'x'});
    const auto files = test::FilesIn(dir);
    const test::FileBytes data = test::ReadFile(fs::path(dir) / "myData.dat");
    {
        GameLaunch second(dir);
        EXPECT_EQ(second.Data().Notices(),
                  std::vector<std::string>{std::string(DataManager::kInUseNotice)});
        EXPECT_TRUE(second.Active("profileNotice"));
        EXPECT_EQ(NoticeText(second), DataManager::kInUseNotice);
        EXPECT_EQ(second.Data().myData.playerCoins, 100) << "the profile is read";
        second.Data().myData.playerCoins = 900;
        EXPECT_FALSE(second.Data().SaveProfile());
        EXPECT_FALSE(second.Data().SaveMyData());
        second.Click("btn_Music");
        EXPECT_FALSE(second.Data().SaveStatus());
        EXPECT_EQ(test::FilesIn(dir), files);
        EXPECT_EQ(test::ReadFile(fs::path(dir) / "myData.dat"), data);
    }
    {
        RunningSceneScope running(first->GetScene());
        first->Data().myData.playerCoins = 300;
        EXPECT_TRUE(first->Data().SaveProfile());
    }
    first.reset();
    GameLaunch next(dir);
    EXPECT_TRUE(next.Data().Notices().empty());
    EXPECT_EQ(next.Data().myData.playerCoins, 300);
    EXPECT_FALSE(fs::exists(fs::path(dir) / "myData.dat.tmp-2"));
}

}  // namespace
}  // namespace korvex
