// Buying random cars: the price, the draw by category and its fall-backs, the last sellable car,
// achievement 15, the unlock effect, and the special cars taken from the achievements screen.

#include <gtest/gtest.h>

#include <algorithm>

#include "achievements/AchievementManager.h"
#include "garage/GarageFixture.h"

namespace korvex {
namespace {

using test::GarageLaunch;
using test::GarageProfile;

// Apart from the coins this is the default profile: car 0 is owned and in use, and no car has been
// unlocked yet, so the first price is 300.
GarageProfile WithCoins(int coins) {
    GarageProfile p;
    p.data.playerCoins = coins;
    return p;
}

// Counts sellable cars only. A new profile gives 40: cars 0 to 40 are for sale and car 0 is
// already owned. Special cars are in none of the three lists, so taking one leaves the count
// alone.
int LockedCount(const UnlockCars& u) {
    return static_cast<int>(u.list_lockedCommonCars.size() + u.list_lockedRareCars.size() +
                            u.list_lockedEpicCars.size());
}

// The car a purchase drew: the only sellable car whose flag changed.
int NewCar(const PlayerData& before, const PlayerData& after) {
    // The scan covers the special cars 41 to 45 as well, so a purchase that wrongly handed one out
    // is returned here and caught by the caller's upper bound of 41.
    for (int i = 0; i < 46; ++i) {
        if (!before.playerCars[static_cast<std::size_t>(i)] &&
            after.playerCars[static_cast<std::size_t>(i)])
            return i;
    }
    // No flag went from false to true. The caller has to check for this before using the result as
    // an index.
    return -1;
}

// The rows sit on the edges of the draw: 24 is still common, 25 and 39 are rare, 40 and 49 are
// epic. When the drawn category is empty the search starts again from common and does not carry on
// upwards: r 30 with no rare cars left gives common, although epic cars remain, and gives epic
// only when common is empty too. With nothing left the answer is -1.
TEST(CarUnlock, TheDrawTakesItsCategoryOrTheNextOneThatHasCarsLeft) {
    struct Case {
        int r;
        bool commonEmpty, rareEmpty, epicEmpty;
        int category;
    };
    const Case cases[] = {
        {0, false, false, false, 0},  {24, false, false, false, 0}, {25, false, false, false, 1},
        {39, false, false, false, 1}, {40, false, false, false, 2}, {49, false, false, false, 2},
        {10, true, false, false, 1},  {10, true, true, false, 2},   {30, false, true, false, 0},
        {30, true, true, false, 2},   {45, false, false, true, 0},  {45, true, false, true, 1},
        {10, true, true, true, -1},
    };
    for (const Case& c : cases) {
        // The choice of category is a static function of r and the three flags, so each row is
        // tested exactly, with no garage and no random number.
        EXPECT_EQ(UnlockCars::CategoryForDraw(c.r, c.commonEmpty, c.rareEmpty, c.epicEmpty),
                  c.category)
            << "r " << c.r << " empty " << c.commonEmpty << c.rareEmpty << c.epicEmpty;
    }
}

// The price is 300 times one more than the cars unlocked so far: 2000 - 300 leaves 1700, then 1700
// - 600 leaves 1100, and the third car would cost 900. The labels must follow within the purchase
// itself, as they are read right after the click.
TEST(CarUnlock, ThePriceRisesByThreeHundredWithEveryCarObtained) {
    GarageLaunch game(WithCoins(2000));
    game.Open();
    EXPECT_EQ(game.TextOf("txt_prizeText"), "300");
    game.Click("btn_UnlockCar");
    EXPECT_EQ(game.Data().myData.playerCoins, 1700);
    EXPECT_EQ(game.TextOf("txt_prizeText"), "600");
    EXPECT_EQ(game.TextOf("txt_CoinAmount"), "1700");
    EXPECT_EQ(game.Ui().txt_CoinAmount->text, "1700");
    // The unlock button is disabled while the effect runs, which takes about 4 s, so a click
    // before that would buy nothing.
    game.Runner().Seconds(4.1);
    game.Click("btn_UnlockCar");
    EXPECT_EQ(game.Data().myData.playerCoins, 1100);
    EXPECT_EQ(game.TextOf("txt_prizeText"), "900");
    EXPECT_EQ(game.Data().myStats.carsUnlocked, 2);
}

// Special cars cost no coins but count as unlocked, and the price depends on that count. One taken
// car makes the next price 600, so 1000 coins drop to 400.
TEST(CarUnlock, ASpecialCarTakenRaisesTheNextPrice) {
    GarageProfile p = WithCoins(1000);
    // Entry 1 is the one that earns car 42: the special cars start at 41, and each is tied to the
    // entry at its index minus 41.
    p.progress.specialAchievements[1] = true;
    GarageLaunch game(p);
    ASSERT_TRUE(game.Menu().TakeSpecialCar(42));
    game.Runner().Seconds(4.1);
    EXPECT_EQ(game.TextOf("txt_prizeText"), "600");
    game.Click("btn_UnlockCar");
    EXPECT_EQ(game.Data().myData.playerCoins, 400);
}

// The two amounts lie on either side of the first price. 299 is refused, while 300 is enough and
// leaves exactly 0, so the comparison must let equal amounts through.
TEST(CarUnlock, OneCoinShortOpensTheAdsPanelAndChangesNothing) {
    for (int coins : {299, 300}) {
        GarageLaunch game(WithCoins(coins));
        game.Open();
        // A copy of the whole record, not just the coins, so a refused purchase that touched a car
        // flag or the selection would be noticed as well.
        const PlayerData before = game.Data().myData;
        game.Click("btn_UnlockCar");
        if (coins == 299) {
            EXPECT_TRUE(game.Active("adsPanel"));
            EXPECT_EQ(game.Data().myData, before);
            EXPECT_EQ(game.Data().myStats.carsUnlocked, 0);
            EXPECT_EQ(LockedCount(game.Unlock()), 40);
            EXPECT_EQ(game.TextOf("txt_prizeText"), "300");
            EXPECT_FALSE(game.Menu().IsUnlocking());
            // The watch button asks for a video (there is none without an ad network); the
            // close button puts the panel away.
            game.Click("btn_WatchVideo");
            EXPECT_EQ(game.TextOf("txt_VideoStatus"), "No video right now. Try again later.");
            game.Click("btn_CloseAds");
            EXPECT_FALSE(game.Active("adsPanel"));
        } else {
            EXPECT_FALSE(game.Active("adsPanel"));
            EXPECT_EQ(game.Data().myData.playerCoins, 0);
            EXPECT_EQ(LockedCount(game.Unlock()), 39);
            EXPECT_TRUE(game.Menu().IsUnlocking());
        }
    }
}

// The files are read right after the click, with almost all of the effect still to come. If saving
// waited for the effect, closing the game in between could lose the car; if the payment and the
// car were saved apart, one could survive without the other.
TEST(CarUnlock, ThePaidCarIsTheirsAndSavedWithThePaymentBeforeTheEffectEnds) {
    GarageLaunch game(WithCoins(300));
    game.Open();
    const PlayerData before = game.Data().myData;
    game.Click("btn_UnlockCar");
    // Saved at once: the profile file already holds the payment and the car together.
    const PlayerData saved = game.OnDisk<PlayerData>();
    const int prize = NewCar(before, saved);
    // Car 0 was owned from the start and 41 upwards are not for sale, so a drawn car lies from 1
    // to 40. A result of -1 also stops the test here, before it is used to look up a category
    // name.
    ASSERT_GE(prize, 1);
    ASSERT_LT(prize, 41);
    EXPECT_EQ(saved.playerCoins, 0);
    EXPECT_EQ(game.OnDisk<PlayerStats>().carsUnlocked, 1);
    EXPECT_EQ(game.Menu().CurrentCar(), prize);
    EXPECT_EQ(game.Find("txt_carCategory")->GetComponent<Text>()->text,
              CarMenuCameraController::carCategoryNames[static_cast<std::size_t>(
                  CarIndex::CategoryOf(prize))]);
}

// The effect is checked at times counted from the purchase: the lock shakes until about 2.5 s,
// then vanishes with the burst and the sound, the flash is strong at 2.72 s and faint by 3.4 s,
// and everything is back to normal at about 4 s. Most limits are checked 0.05 s before and after,
// which allows for whole frames.
TEST(CarUnlock, TheLockShakesThenVanishesInAFlashAndABurstWhileTheGarageTakesNoTouches) {
    GarageLaunch game(WithCoins(300));
    game.Open();
    game.Click("btn_UnlockCar");
    // The purchase ran in the release frame, one frame ago.
    const double clicked = game.GetScene().GetTime().time - game.Runner().DeltaTime();
    // Runs whole frames up to a time since the purchase. The 1e-9 keeps rounding in the summed
    // frame times from adding one frame too many. Time only moves forward, so the calls must come
    // in rising order.
    auto runUntil = [&](double sinceClick) {
        while (game.GetScene().GetTime().time < clicked + sinceClick - 1e-9)
            game.Runner().Frames(1);
    };
    const int prize = game.Menu().CurrentCar();
    SceneObject& icon = *game.Unlock().lockedCarIcons[static_cast<std::size_t>(prize)];
    const Vec3 home = icon.Xform().LocalPosition();
    Image& flash = *game.Menu().img_UnlockEffect;
    // The image catches touches from the moment of the purchase, long before its flash becomes
    // visible, and must let them through again when the effect ends.
    EXPECT_TRUE(flash.raycastTarget);
    EXPECT_TRUE(icon.ActiveInHierarchy());

    // The garage takes no touches during the effect.
    game.Click("btn_NextCar");
    runUntil(0.6);
    EXPECT_EQ(game.Menu().CurrentCar(), prize);
    EXPECT_FALSE(game.ButtonNamed("btn_UnlockCar").interactable);

    // Shaking: a new offset of at most 0.1 every frame, never adding up.
    int moved = 0;
    // Sixty frames are one second, from 0.6 s to about 1.6 s, well inside the shaking. Each offset
    // is measured from the resting place, so offsets that added up would soon pass 0.1. The count
    // below makes sure that the lock really moves in nearly every frame.
    for (int i = 0; i < 60; ++i) {
        game.Runner().Frames(1);
        const Vec3 d = icon.Xform().LocalPosition() - home;
        EXPECT_LE(std::max(std::abs(d.x), std::abs(d.y)), 0.1f + 1e-5f);
        EXPECT_FLOAT_EQ(d.z, 0);
        moved += d != Vec3::Zero();
    }
    EXPECT_GT(moved, 50);
    runUntil(2.45);
    EXPECT_TRUE(icon.ActiveInHierarchy());
    EXPECT_FALSE(game.Active("unlockCarParticle"));
    runUntil(2.55);
    EXPECT_FALSE(icon.ActiveInHierarchy());
    EXPECT_TRUE(game.Active("unlockCarParticle"));
    const auto& plays = game.GetScene().Audio().History();
    EXPECT_TRUE(
        std::any_of(plays.begin(), plays.end(), [](const auto& p) { return p.clip == "unlock"; }));
    runUntil(2.72);
    EXPECT_GT(flash.color.a, 0.7f);
    EXPECT_EQ(flash.color.r, 1.0f);
    runUntil(3.4);
    EXPECT_LT(flash.color.a, 0.3f);

    runUntil(3.95);
    EXPECT_TRUE(game.Menu().IsUnlocking());
    runUntil(4.05);
    EXPECT_FALSE(game.Active("unlockCarParticle"));
    EXPECT_FALSE(flash.raycastTarget);
    EXPECT_FLOAT_EQ(flash.color.a, 0);
    EXPECT_FALSE(game.Menu().IsUnlocking());
    EXPECT_TRUE(game.ButtonNamed("btn_UnlockCar").interactable);
    EXPECT_TRUE(game.ButtonNamed("useButton").interactable);
    EXPECT_TRUE(game.ButtonNamed("customizeButton").interactable);
    // The lock is hidden by now, but it must be back at its exact resting place and not keep the
    // last shake offset.
    EXPECT_EQ(icon.Xform().LocalPosition(), home);
}

// The button must be gone both right after the purchase and after a restart, when the garage has
// to work it out again from the saved profile.
TEST(CarUnlock, TheLastSellableCarHidesTheUnlockButtonForGood) {
    GarageProfile p = WithCoins(100000);
    p.AllSellableBut({27});
    // The first game lives inside the lambda, so it is destroyed before the second one is started
    // on the same directory. Only what was saved there can reach the second game.
    const std::string dir = [&] {
        GarageLaunch game(p);
        game.Open();
        EXPECT_TRUE(game.Active("btn_UnlockCar"));
        game.Click("btn_UnlockCar");
        EXPECT_FALSE(game.Active("btn_UnlockCar"));
        EXPECT_EQ(game.Menu().CurrentCar(), 27);
        // A purchase that still arrives draws nothing, special cars included.
        const int coins = game.Data().myData.playerCoins;
        // Waiting out the effect first leaves the empty lists as the reason that nothing is drawn,
        // and not an unlock still under way. The call goes straight to UnlockCar because the
        // button is hidden.
        game.Runner().Seconds(4.1);
        game.Unlock().UnlockCar();
        EXPECT_EQ(game.Data().myData.playerCoins, coins);
        for (int i = 41; i < 46; ++i)
            EXPECT_FALSE(game.Data().myData.playerCars[static_cast<std::size_t>(i)]);
        game.Click("btn_Back");
        return game.Files().Directory();
    }();
    test::GameLaunch again(dir);
    again.Click("btn_Garage");
    EXPECT_FALSE(again.Active("btn_UnlockCar"));
    // Shows that the garage really opened; otherwise the missing button would prove nothing.
    EXPECT_TRUE(again.Active("txt_carCategory"));
}

// One purchase sets off a chain: the first car unlocked meets the target of 1, the tier puts its
// reward into the pending coins and counts as a completed challenge, and that raises 29 to 30,
// which earns special achievement 3. All of it must be on disk within the same purchase.
TEST(CarUnlock, APurchaseReachingAchievement15sTargetPaysItsTierIntoPendingCoins) {
    GarageProfile p = WithCoins(100000);
    // Achievement 15's first target is one car; the fifth tier completes it.
    p.stats.totalChallengesCompleted = 29;
    GarageLaunch game(p);
    // The definition is looked up through the constant while the progress below is indexed with
    // 15, so both have to mean the same achievement.
    const Achievements& def =
        game.Data().allAchievements.at(AchievementManager::kUnlockCarsAchievement);
    game.Open();
    game.Click("btn_UnlockCar");
    // A reference to the live data, so the later checks see each purchase without fetching it
    // again.
    const AchievementsData& progress = game.Data().myAchievements;
    EXPECT_EQ(def.achievementTargetValue[0], 1);
    EXPECT_EQ(progress.collectRewardCoins[15], def.achievementRewards[0]);
    EXPECT_EQ(progress.achievementsCurrentLevel[15], 1);
    EXPECT_EQ(game.Data().myStats.totalChallengesCompleted, 30);
    EXPECT_TRUE(progress.specialAchievements[3]);  // the 30th challenge, in the same purchase
    EXPECT_EQ(game.OnDisk<AchievementsData>(), progress);

    // The last tier: level 4 passed, the level stays 4 and the achievement is complete.
    game.Runner().Seconds(4.1);
    // Jumps to the last tier by hand, one car short of its target, so the next purchase reaches
    // it. Tiers 1 to 3 are skipped and never paid, which is why the pending coins are the sum of
    // rewards 0 and 4 only.
    game.Data().myAchievements.achievementsCurrentLevel[15] = 4;
    game.Data().myStats.carsUnlocked = def.achievementTargetValue[4] - 1;
    game.Unlock().UnlockCar();
    EXPECT_EQ(progress.achievementsCurrentLevel[15], 4);
    EXPECT_TRUE(progress.isAchievementComplete[15]);
    EXPECT_EQ(progress.collectRewardCoins[15],
              def.achievementRewards[0] + def.achievementRewards[4]);
    // Complete: later purchases pass no tier.
    game.Runner().Seconds(4.1);
    game.Unlock().UnlockCar();
    EXPECT_EQ(progress.collectRewardCoins[15],
              def.achievementRewards[0] + def.achievementRewards[4]);
}

// Taking a car works from the home screen and opens the garage by itself. Car 43 is position 43 -
// 41 = 2 of category 3, earned through entry 2 of the special achievements.
TEST(CarUnlock, TakingASpecialCarUnlocksAndSavesItAtOnceAndOpensTheGarageOnIt) {
    GarageProfile p;
    p.progress.specialAchievements[2] = true;
    GarageLaunch game(p);
    EXPECT_TRUE(game.Active("homeView"));
    const Result<void> taken = game.Menu().TakeSpecialCar(43);
    ASSERT_TRUE(taken) << taken.error();
    const PlayerData saved = game.OnDisk<PlayerData>();
    EXPECT_TRUE(saved.playerCars[43]);
    // Unlike a bought car, which is only shown and can then be chosen with the use button, a
    // special car is put in use at once.
    EXPECT_EQ(saved.defaultCar, 43);
    EXPECT_EQ(saved.carCategoryNumber, 3);
    EXPECT_EQ(saved.carSelectNumber, 2);
    EXPECT_EQ(game.OnDisk<PlayerStats>().carsUnlocked, 1);
    EXPECT_TRUE(game.Active("allCarPanel"));
    EXPECT_FALSE(game.Active("homeView"));
    EXPECT_TRUE(game.Menu().IsUnlocking());
    EXPECT_EQ(game.Menu().CategoryNumber(), 3);
    EXPECT_EQ(game.Menu().SelectNumber(), 2);
    // The garage was never opened before: the car's lock is still there for the reveal.
    game.Runner().Seconds(1);
    // After 1 s the lock must still be there to shake, although the car is already owned and
    // saved. Hiding the locks of owned cars on opening must leave out the one being revealed.
    EXPECT_TRUE(game.Unlock().lockedCarIcons[43]->ActiveInHierarchy());
    game.Runner().Seconds(3.1);
    EXPECT_FALSE(game.Unlock().lockedCarIcons[43]->ActiveInHierarchy());
    EXPECT_EQ(game.TextOf("txt_carCategory"), "Special");
    EXPECT_FALSE(game.ButtonNamed("useButton").interactable);  // it is the car in use
    EXPECT_EQ(game.TextOf("useButtonLabel"), "IN USE");
    // Never one of the sold cars: the locked lists are as they were.
    EXPECT_EQ(LockedCount(game.Unlock()), 40);

    struct Refusal {
        int car;
        const char* reason;
    };
    // Car 43 is owned by now, 44 has no achievement behind it, and 40 and 46 lie just outside the
    // special range 41 to 45. The count checked after the loop must stay at 1, since a refused
    // call that raised it would also raise the next price.
    for (const Refusal& r : {Refusal{43, "already taken"}, Refusal{44, "not earned"},
                             Refusal{40, "not a special car"}, Refusal{46, "not a special car"}}) {
        const Result<void> again = game.Menu().TakeSpecialCar(r.car);
        EXPECT_FALSE(again);
        EXPECT_NE(again.error().find(r.reason), std::string::npos) << again.error();
    }
    EXPECT_EQ(game.Data().myStats.carsUnlocked, 1);
}

// Closing the garage one second in has to do at once what the effect would still have done: remove
// the lock, let touches through and end the unlocking state. The car stays owned, because the
// purchase was complete before the effect began.
TEST(CarUnlock, LeavingDuringTheEffectFinishesItAndTheNextVisitIsClean) {
    GarageLaunch game(WithCoins(300));
    game.Open();
    game.Click("btn_UnlockCar");
    const int prize = game.Menu().CurrentCar();
    game.Runner().Seconds(1);
    // Nothing in the garage takes the back key during the effect.
    game.Runner().PressKey(Key::Back);
    game.Runner().Frames(1);
    EXPECT_TRUE(game.Active("allCarPanel"));
    // Called directly, since the back key has just been shown to do nothing during the effect.
    game.Menu().CloseGarage();
    EXPECT_FALSE(game.Menu().IsUnlocking());
    // Reads the lock's own flag, as a hidden parent in the closed garage could make the lock look
    // gone when it was not.
    EXPECT_FALSE(game.Unlock().lockedCarIcons[static_cast<std::size_t>(prize)]->ActiveSelf());
    EXPECT_FALSE(game.Menu().img_UnlockEffect->raycastTarget);
    EXPECT_TRUE(game.Data().myData.playerCars[static_cast<std::size_t>(prize)]);
    game.Open();
    EXPECT_TRUE(game.ButtonNamed("btn_UnlockCar").interactable);
    // The garage reopens on car 0, still the car in use, so one accepted click gives position 1. A
    // leftover touch block would keep it at 0.
    game.Click("btn_NextCar");
    EXPECT_EQ(game.Menu().SelectNumber(), 1);
}

}  // namespace
}  // namespace korvex
