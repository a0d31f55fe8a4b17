// The home screen in the whole game: its intro on every showing, the notice badge and the
// quit panel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "achievements/AchievementView.h"
#include "frontend/FrontEndGame.h"
#include "profile/ProfileCodec.h"

namespace korvex {
namespace {

using test::FrontEndGame;
using test::Profile;

// One widget the intro animates: its alpha and size when settled, and whether it starts large.
struct Animated {
    std::string field;
    Graphic* graphic;
    float settledAlpha;
    bool startsLarge;
};

std::vector<Animated> AnimatedWidgets(HomeView& v) {
    std::vector<Animated> all;
    auto image = [&](const char* field, const Handle<Image>& h, bool large = true) {
        all.push_back({field, h.Get(), 1.0f, large});
    };
    auto text = [&](const char* field, const Handle<Text>& h, float alpha, bool large) {
        all.push_back({field, h.Get(), alpha, large});
    };
    image("image_help", v.image_help);
    image("image_settings", v.image_settings);
    image("image_sound", v.image_sound);
    image("image_achievement", v.image_achievement);
    image("ach_Notifify", v.ach_Notifify, false);
    image("image_profile", v.image_profile);
    image("image_profileIcon", v.image_profileIcon);
    image("image_coinAmount", v.image_coinAmount);
    image("image_coin", v.image_coin);
    image("image_logo", v.image_logo);
    image("image_inputField", v.image_inputField);
    image("image_playOnlineButton", v.image_playOnlineButton);
    image("image_playSoloButton", v.image_playSoloButton);
    image("image_changeSkin", v.image_changeSkin);
    image("image_share", v.image_share);
    image("image_about", v.image_about);
    text("text_bestScore", v.text_bestScore, 1, true);
    text("text_lastScore", v.text_lastScore, 1, true);
    text("text_namePlaceHolder", v.text_namePlaceHolder, 0.6f, false);
    text("text_name", v.text_name, 1, false);
    text("text_coins", v.text_coins, 1, true);
    return all;
}

float ScaleOf(const Animated& w) {
    return w.graphic->Object().Xform().LocalScale().x;
}

// Every animated widget as it is at the start of the intro.
void ExpectReset(HomeView& view) {
    const auto widgets = AnimatedWidgets(view);
    ASSERT_EQ(widgets.size(), 21u);
    for (const Animated& w : widgets) {
        SCOPED_TRACE(w.field);
        ASSERT_NE(w.graphic, nullptr);
        EXPECT_EQ(w.graphic->color.a, 0);
        EXPECT_EQ(ScaleOf(w), w.startsLarge ? 2 : 1);
    }
}

void ExpectSettled(HomeView& view) {
    for (const Animated& w : AnimatedWidgets(view)) {
        SCOPED_TRACE(w.field);
        EXPECT_EQ(w.graphic->color.a, w.settledAlpha);
        EXPECT_EQ(w.graphic->Object().Xform().LocalScale(), Vec3::One());
    }
}

// The home screen comes back in the late tick of a frame (Escape on the achievements screen), as
// it does after a match.
void ShowHomeAgain(FrontEndGame& g) {
    g.Press("btn_Achievements");
    ASSERT_TRUE(g.Active("achievementView"));
    ASSERT_FALSE(g.Active("homeView"));
    g.Back();
    ASSERT_TRUE(g.Active("homeView"));
}

TEST(HomeScreen, EveryShowingStartsTheIntroInvisibleAndLargeAndSettlesTwoSecondsLater) {
    Profile p;
    p.data.playerName = "Nova";  // the name text is shown, the placeholder hidden
    FrontEndGame g(p);
    ShowHomeAgain(g);
    HomeView& view = g.Home();
    {
        SCOPED_TRACE("the frame the screen is shown in");
        ExpectReset(view);
    }
    // Stage 2 (the logo) has not begun after 0.1 s; stage 1 is under way.
    g.runner.Frames(6);
    EXPECT_EQ(view.image_logo->color.a, 0);
    EXPECT_GT(view.image_help->color.a, 0);
    EXPECT_LT(ScaleOf(AnimatedWidgets(view)[0]), 2);
    // The placeholder is at 0.6 by stage 4's end, the name at full alpha.
    g.runner.Frames(120 - 6);
    {
        SCOPED_TRACE("2.0 s later");
        ExpectSettled(view);
    }
    // The colour channels were left as they were.
    EXPECT_EQ(view.image_playSoloButton->color.r, Color(0.96f, 0.46f, 0.10f).r);
}

TEST(HomeScreen, HidingMidIntroAndShowingAgainRestartsFromTheFirstStage) {
    FrontEndGame g;
    HomeView& view = g.Home();
    g.runner.Seconds(0.5);
    EXPECT_GT(view.image_logo->color.a, 0) << "the logo's fade has begun";
    EXPECT_EQ(view.image_playOnlineButton->color.a, 0);
    SceneObject& home = g.Named("homeView");
    home.SetActive(false);
    const float logoWhenHidden = view.image_logo->color.a;
    g.runner.Seconds(1);
    EXPECT_EQ(view.image_logo->color.a, logoWhenHidden) << "hiding stops every fade";
    home.SetActive(true);
    {
        SCOPED_TRACE("shown again");
        ExpectReset(view);
    }
    g.runner.Seconds(2.05);
    ExpectSettled(view);
}

TEST(HomeScreen, AFrameLongerThanASecondEndsAFadeInOneStep) {
    FrontEndGame g;
    ShowHomeAgain(g);
    HomeView& view = g.Home();
    g.runner.SetDeltaTime(1.5);
    g.runner.Frames(1);
    EXPECT_EQ(view.image_help->color.a, 1);
    EXPECT_EQ(view.image_help->Object().Xform().LocalScale(), Vec3::One());
    EXPECT_EQ(view.image_logo->color.a, 0) << "later stages still wait their turn";
    // Each pause ends in the frame after it began: the stages follow frame by frame.
    g.runner.Frames(5);
    ExpectSettled(view);
}

TEST(HomeScreen, TheBadgeShowsWhileARewardWaits) {
    struct Case {
        const char* name;
        void (*set)(Profile&);
        bool lit;
    };
    const Case cases[] = {
        {"nothing pending", [](Profile&) {}, false},
        {"coins of achievement 15 alone",
         [](Profile& p) { p.achievements.collectRewardCoins[15] = 1500; }, true},
        {"a complete row's last coins",
         [](Profile& p) {
             p.achievements.isAchievementComplete[6] = true;
             p.achievements.achievementsCurrentLevel[6] = 4;
             p.achievements.collectRewardCoins[6] = 500;
         },
         true},
        {"special 2 earned, car 43 locked",
         [](Profile& p) { p.achievements.specialAchievements[2] = true; }, true},
        {"special 2 earned, car 43 taken",
         [](Profile& p) {
             p.achievements.specialAchievements[2] = true;
             p.data.playerCars[43] = true;
         },
         false},
        {"special 4 earned, car 45 locked",
         [](Profile& p) { p.achievements.specialAchievements[4] = true; }, true},
        {"special 4 earned, car 45 taken",
         [](Profile& p) {
             p.achievements.specialAchievements[4] = true;
             p.data.playerCars[45] = true;
         },
         false},
        {"a special car taken without its achievement",
         [](Profile& p) { p.data.playerCars[41] = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Profile p;
        c.set(p);
        FrontEndGame g(p);
        EXPECT_EQ(g.Active("ach_Notifify"), c.lit);
    }
}

TEST(HomeScreen, TheBadgeFollowsTheProfileAtEveryShowing) {
    Profile p;
    p.achievements.specialAchievements[2] = true;
    FrontEndGame g(p);
    ASSERT_TRUE(g.Active("ach_Notifify"));
    // The car is taken elsewhere (the achievements screen); the home screen is shown again.
    g.Data().myData.playerCars[43] = true;
    ShowHomeAgain(g);
    EXPECT_FALSE(g.Active("ach_Notifify"));
    g.Data().myAchievements.collectRewardCoins[0] = 50;
    ShowHomeAgain(g);
    EXPECT_TRUE(g.Active("ach_Notifify"));
}

TEST(HomeScreen, TheBackKeyOpensTheQuitPanelWhichOnlyItsButtonsClose) {
    FrontEndGame g;
    g.runner.Seconds(2.1);
    g.Back();
    EXPECT_TRUE(g.Active("quitPanel"));
    g.Back();
    EXPECT_TRUE(g.Active("quitPanel")) << "a second press leaves it open";
    EXPECT_FALSE(g.scene.App().QuitRequested());
    // The panel covers the screen: the buttons under it take no press.
    g.Press("btn_PlaySolo");
    g.runner.Frames(1);
    EXPECT_TRUE(g.Active("homeView"));
    g.Press("btn_QuitCancel");
    g.runner.Frames(1);
    EXPECT_FALSE(g.Active("quitPanel"));
    EXPECT_TRUE(g.Active("homeView"));
    EXPECT_FALSE(g.scene.App().QuitRequested());
}

// Escape in the name field ends the edit only; the next one asks to quit.
TEST(HomeScreen, TheBackKeyInTheNameFieldEndsTheEditWithoutTheQuitPanel) {
    FrontEndGame g;
    g.runner.Seconds(2.1);
    g.Press("nameInputField");
    InputField& field = *g.Named("nameInputField").GetComponent<InputField>();
    ASSERT_TRUE(field.IsFocused());
    g.runner.TypeText("Ann");
    g.runner.Frames(1);
    g.Back();
    EXPECT_FALSE(field.IsFocused());
    EXPECT_FALSE(g.Active("quitPanel"));
    g.Back();
    EXPECT_TRUE(g.Active("quitPanel"));
}

TEST(HomeScreen, ConfirmingSavesTheProfileAndEndsTheGame) {
    FrontEndGame g;
    g.Back();
    // Something changed since the last save.
    g.Data().myData.playerCoins = 4321;
    g.Press("btn_QuitConfirm");
    EXPECT_TRUE(g.scene.App().QuitRequested());
    EXPECT_EQ(test::Saved(g.dir).data.playerCoins, 4321);
}

// The home screen's own objects are named after the fields that refer to them; the buttons keep
// their btn_ names and the score and coin texts the screens manager's.
TEST(HomeScreen, ItsObjectsAreNamedAfterTheirFields) {
    FrontEndGame g;
    HomeView& v = g.Home();
    const std::pair<const char*, const SceneObject*> names[] = {
        {"image_profile", &v.image_profile->Object()},
        {"image_profileIcon", &v.image_profileIcon->Object()},
        {"image_coinAmount", &v.image_coinAmount->Object()},
        {"image_coin", &v.image_coin->Object()},
        {"image_logo", &v.image_logo->Object()},
        {"ach_Notifify", &v.ach_Notifify->Object()},
        {"quitPanel", v.quitPanel.Get()},
        {"btn_Help", &v.image_help->Object()},
        {"btn_Settings", &v.image_settings->Object()},
        {"btn_Music", &v.image_sound->Object()},
        {"btn_Achievements", &v.image_achievement->Object()},
        {"btn_PlayOnline", &v.image_playOnlineButton->Object()},
        {"btn_PlaySolo", &v.image_playSoloButton->Object()},
        {"btn_Garage", &v.image_changeSkin->Object()},
        {"btn_Share", &v.image_share->Object()},
        {"btn_About", &v.image_about->Object()},
        {"nameInputField", &v.image_inputField->Object()},
        {"bestScore", &v.text_bestScore->Object()},
        {"lastScore", &v.text_lastScore->Object()},
        {"txt_CoinAmount", &v.text_coins->Object()},
    };
    for (const auto& [name, object] : names) {
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->name, name);
    }
    EXPECT_EQ(v.achievementView.Get(), g.scene.FindComponent<AchievementView>(true));
}

}  // namespace
}  // namespace korvex
