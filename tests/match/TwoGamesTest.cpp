// Two players' complete games side by side in one process: each has its own managers, profile
// directory, random generator and clock, and nothing of one reaches the other.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/GameLaunch.h"
#include "support/GameSceneFixture.h"

namespace korvex {
namespace {

using testing::GameSceneFixture;

std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(TwoGamesTest, EachSoloMatchRunsOnItsOwn) {
    const std::string dirA = test::FreshDataDir("two-a"), dirB = test::FreshDataDir("two-b");
    GameSceneFixture a(3, dirA);
    GameSceneFixture b(4, dirB);
    ASSERT_NE(&a.Manager(), &b.Manager());
    ASSERT_NE(&a.Data(), &b.Data());
    EXPECT_NE(a.Manager().gridPlayer.Get(), b.Manager().gridPlayer.Get());

    // A setting changed in B is B's alone, on screen and on disk.
    const bool musicA = a.Data().music;
    ASSERT_TRUE(b.runner.Click(b.Named("btn_Music")));
    b.runner.Frames(1);
    EXPECT_EQ(a.Data().music, musicA);
    EXPECT_NE(b.Data().music, musicA);
    EXPECT_EQ(ReadText(std::filesystem::path(dirB) / "preferences.txt"),
              std::string("music=") + (b.Data().music ? "1" : "0") + "\n");
    EXPECT_EQ(ReadText(std::filesystem::path(dirA) / "preferences.txt"),
              std::string("music=") + (musicA ? "1" : "0") + "\n");

    // A's player picks another car and starts a match; B stays on its home screen.
    a.Data().myData.defaultCar = 5;
    SinglePlayerController* carA = a.StartSolo();
    ASSERT_NE(carA, nullptr);
    EXPECT_EQ(&carA->GetScene(), &a.scene);
    EXPECT_EQ(b.Car(), nullptr);
    EXPECT_TRUE(b.Active(b.Ui().homeView));
    EXPECT_FALSE(a.Active(a.Ui().homeView));

    SinglePlayerController* carB = b.StartSolo();
    ASSERT_NE(carB, nullptr);
    EXPECT_EQ(&carB->GetScene(), &b.scene);
    EXPECT_NE(carA->Object().name, carB->Object().name) << "each game reads its own profile";

    // Stepped alternately, at different rates: each clock counts its own frames.
    const Handle<SinglePlayerController> aliveA(carA), aliveB(carB);
    const auto framesA = a.scene.GetTime().frameCount, framesB = b.scene.GetTime().frameCount;
    for (int i = 0; i < 120; ++i) {
        a.runner.Frames(2);
        b.runner.Frames(1);
    }
    EXPECT_EQ(a.scene.GetTime().frameCount - framesA, 240);
    EXPECT_EQ(b.scene.GetTime().frameCount - framesB, 120);
    ASSERT_TRUE(aliveA && aliveB);
    EXPECT_GT(carA->surviveTime, carB->surviveTime);

    // A's car runs out of fuel: only A goes home.
    {
        RunningSceneScope inA(a.scene);
        a.RunOutOfFuel(*carA);
    }
    a.runner.Seconds(3.5);
    EXPECT_TRUE(a.Active(a.Ui().homeView));
    ASSERT_TRUE(aliveB) << "B's car lives on";
    EXPECT_FALSE(b.Active(b.Ui().homeView));
    EXPECT_FALSE(b.Manager().isGameOver);
}

TEST(TwoGamesTest, TheSameSeedGivesEachGameTheSameDrawsWhateverTheOtherDoes) {
    GameSceneFixture a(9), b(9);
    // B draws a few extra numbers first; A's own generator is not moved by them.
    for (int i = 0; i < 5; ++i)
        (void)b.scene.Rng().Range(0, 100);
    GameSceneFixture reference(9);
    SinglePlayerController* carA = a.StartSolo();
    SinglePlayerController* carRef = reference.StartSolo();
    ASSERT_TRUE(carA && carRef);
    EXPECT_EQ(carA->Xform().Position(), carRef->Xform().Position());
}

}  // namespace
}  // namespace korvex
