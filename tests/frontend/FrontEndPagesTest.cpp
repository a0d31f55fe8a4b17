// The pages the home screen leads to: the about page with its outside links, and help.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/AboutUsView.h"
#include "frontend/FrontEndGame.h"
#include "platform/posix/ConfigFile.h"
#include "profile/EmbeddedAssets.h"

namespace korvex {
namespace {

using test::FrontEndGame;

// Reads the embedded settings.toml through the same parser a config file uses. A missing asset or
// a parse error is recorded as a non-fatal failure and the result is still a non-null Settings, so
// callers can dereference it without a check.
std::shared_ptr<const Settings> BuildSettings() {
    auto text = FindEmbeddedAsset("settings.toml");
    EXPECT_TRUE(text);
    auto parsed = ParseConfig(text ? *text : "", "settings.toml");
    EXPECT_TRUE(parsed) << parsed.error();
    return std::make_shared<Settings>(parsed ? *parsed : Settings{});
}

// Presses the three links in turn without leaving the about page and returns the addresses the app
// recorded as opened. The order of the presses is the order the tests expect: Facebook, store,
// Twitter.
std::vector<std::string> OpenAllLinks(FrontEndGame& g) {
    g.Press("btn_About");
    EXPECT_TRUE(g.Active("aboutUsView"));
    for (const char* link : {"btn_Facebook", "btn_RateUs", "btn_Twitter"})
        g.Press(link);
    return g.scene.App().OpenedUrls();
}

TEST(AboutPage, ItsButtonsOpenThePagesOfTheBuildSettings) {
    auto settings = BuildSettings();
    FrontEndGame g(test::ReturningPlayer({}), settings);
    const std::vector<std::string> expected{settings->String("about.facebook"),
                                            settings->String("about.store"),
                                            settings->String("about.twitter")};
    // rfind with position 0 can match only at index 0, which makes this a starts-with check. An
    // empty address gives npos and fails too.
    for (const std::string& address : expected)
        EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
    EXPECT_EQ(OpenAllLinks(g), expected);
}

TEST(AboutPage, AConfigFileChangesTheAddressesAndOnlyWebAddressesAreOpened) {
    // BuildSettings returns a pointer to const, so the test copies the settings before it changes
    // them.
    auto settings = std::make_shared<Settings>(*BuildSettings());
    settings->Set("about.facebook", std::string("https://social.example/korvex"));
    settings->Set("about.twitter", std::string("file:///etc/passwd"));
    settings->Set("about.store", std::string("--help"));
    FrontEndGame g(test::ReturningPlayer({}), settings);
    // Three presses leave a single address: the file path and the option-like string are refused,
    // and each refusal is logged with the text that was turned down.
    EXPECT_EQ(OpenAllLinks(g), std::vector<std::string>{"https://social.example/korvex"});
    EXPECT_TRUE(g.scene.GetLog().Contains("about: cannot open \"file:///etc/passwd\""));
    EXPECT_TRUE(g.scene.GetLog().Contains("about: cannot open \"--help\""));
}

// Each page comes over the home screen and goes with its BACK button or with Escape; the home
// screen under it stays as it was, so it does not play its intro again.
TEST(FrontEndPages, APageClosesWithItsBackButtonAndWithEscape) {
    struct Case {
        const char* opens;
        const char* page;
        bool escape;
    };
    // All four cases run on one game, so each must leave the home screen ready for the next.
    const Case cases[] = {{"btn_About", "aboutUsView", false},
                          {"btn_About", "aboutUsView", true},
                          {"btn_Help", "helpPanel", false},
                          {"btn_Help", "helpPanel", true}};
    FrontEndGame g;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + (c.escape ? " by Escape" : " by BACK"));
        g.runner.Seconds(2.5);  // the intro over
        g.Press(c.opens);
        ASSERT_TRUE(g.Active(c.page));
        EXPECT_TRUE(g.Active("homeView"));
        if (c.escape) {
            g.Back();
        } else {
            // Both pages call their button btn_Back; only the page under test is open here.
            g.Press("btn_Back");
        }
        EXPECT_FALSE(g.Active(c.page));
        EXPECT_TRUE(g.Active("homeView"));
        // A restarted intro would put this alpha back to 0, which is why the intro must have
        // settled before the page was opened.
        EXPECT_EQ(g.Home().image_playOnlineButton->color.a, 1) << "no intro again";
        // The key that closed the page does not reach the home screen in the same frame.
        g.runner.Frames(1);
        // Escape on the home screen opens this panel, so a key handled twice would show here.
        EXPECT_FALSE(g.Active("quitPanel"));
    }
}

TEST(FrontEndPages, HelpTellsTheRulesAndTheDesktopControls) {
    FrontEndGame g;
    g.Press("btn_Help");
    // An object without a Text yields an empty string, so the comparison fails instead of
    // dereferencing null.
    auto text = [&](const std::string& name) {
        const Text* t = g.Named(name).GetComponent<Text>();
        return t != nullptr ? t->text : std::string();
    };
    EXPECT_EQ(text("helpRules_heading"), "RULES");
    EXPECT_EQ(text("helpControls_heading"), "CONTROLS");
    std::string controls;
    // Joins helpControls_line0 to helpControls_line5, so a key may stand on whichever line; the
    // newline keeps a match from spanning two lines.
    for (int i = 0; i < 6; ++i)
        controls += text("helpControls_line" + std::to_string(i)) + "\n";
    for (const char* key :
         {"Left / A", "Right / D", "mouse wheel", "Escape", "F11", "Tab", "Start pauses", "F3"})
        EXPECT_NE(controls.find(key), std::string::npos) << key;
}

}  // namespace
}  // namespace korvex
