// The simulated ad network on its own clock: what each load answers and when, the order of a
// shown advertisement's events, its close button, and what the settings change.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ads/SimulatedAdNetwork.h"

namespace korvex {
namespace {

// The application and its two units share the publisher part, pub-1234567890; an application id
// goes on with ~ and a unit with /. The refusals in the first test are built by breaking one of
// these.
constexpr const char* kApp = "pub-1234567890~1111";
constexpr const char* kVideoUnit = "pub-1234567890/2222";
constexpr const char* kInterstitialUnit = "pub-1234567890/3333";
constexpr const char* kAdvertiser = "https://ads.example/nitro";

// With the default rates every load fills. The delay and lengths are round numbers of seconds so
// the tests can work out each moment: a video loaded at 1 and shown at 2 ends at 12.
SimulatedAdNetwork::Config Config(double fill = 1, double failure = 0) {
    SimulatedAdNetwork::Config c;
    c.fillRate = fill;
    c.failureRate = failure;
    c.loadDelay = 1;
    c.interstitialLength = 3;
    c.videoLength = 10;
    c.advertiserUrl = kAdvertiser;
    return c;
}

// Every event of an advertisement object, as "loaded", "failed: no fill", ...
template <class Ad>
struct Events {
    std::vector<std::string> seen;
    std::vector<ListenerToken> tokens;
    // The listeners hold this object's address, so an Events object must stay where it was built
    // while the advertisement can still call it.
    explicit Events(Ad& ad) {
        auto note = [this](const char* what) {
            return [this, what](Ad&) { seen.emplace_back(what); };
        };
        tokens.push_back(ad.OnAdLoaded.Add(note("loaded")));
        tokens.push_back(ad.OnAdFailedToLoad.Add([this](Ad&, const AdFailedToLoadEventArgs& a) {
            seen.push_back("failed: " + a.message);
        }));
        tokens.push_back(ad.OnAdOpening.Add(note("opening")));
        // These two events are asked of the rewarded video alone; if constexpr drops the branch
        // for an interstitial, so one template serves both types.
        if constexpr (std::is_same_v<Ad, RewardBasedVideoAd>) {
            tokens.push_back(ad.OnAdStarted.Add(note("started")));
            tokens.push_back(
                ad.OnAdRewarded.Add([this](Ad&, const Reward&) { seen.emplace_back("rewarded"); }));
        }
        tokens.push_back(ad.OnAdClosed.Add(note("closed")));
        tokens.push_back(ad.OnAdLeavingApplication.Add(note("left")));
    }
    // Hands over the events and empties the list, so that each check sees just what came since the
    // one before.
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
};
using VideoEvents = Events<RewardBasedVideoAd>;
using InterstitialEvents = Events<InterstitialAd>;

using Seen = std::vector<std::string>;

TEST(SimulatedAdNetwork, ALoadAnswersAfterTheDelayAsTheSettingsAndIdentifiersSay) {
    struct Case {
        const char* name;
        double fill, failure;
        const char* appId;  // null: not initialised
        const char* unit;
        const char* answer;
    };
    // A failure rate of 1 wins over a fill rate of 1. The last row has the right publisher but is
    // an application id, so a matching publisher alone does not make a valid unit.
    const Case cases[] = {
        {"filled", 1, 0, kApp, kVideoUnit, "loaded"},
        {"no fill", 0, 0, kApp, kVideoUnit, "failed: no fill"},
        {"network error", 1, 1, kApp, kVideoUnit, "failed: network error"},
        {"not initialised", 1, 0, nullptr, kVideoUnit,
         "failed: the ad network has not been initialised"},
        {"bad application id", 1, 0, "ca-1234~1", kVideoUnit,
         "failed: the application id \"ca-1234~1\" is not valid"},
        {"another publisher's unit", 1, 0, kApp, "pub-999/2222",
         "failed: the ad unit \"pub-999/2222\" is not one of this application's"},
        {"an application id as unit", 1, 0, kApp, kApp,
         "failed: the ad unit \"pub-1234567890~1111\" is not one of this application's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        SimulatedAdNetwork net(scene, Config(c.fill, c.failure));
        if (c.appId != nullptr) net.Initialize(c.appId);
        VideoEvents events(*net.RewardBasedVideo());
        // DeliverEvents takes the time itself, not a step. Starting the clock at 0 before the load
        // makes the one-second delay end at 1.0, so 0.99 must still be silent.
        net.DeliverEvents(0);
        net.RewardBasedVideo()->LoadAd(AdRequest{}, c.unit);
        net.DeliverEvents(0.99);
        EXPECT_EQ(events.Take(), Seen{});
        net.DeliverEvents(1.0);
        EXPECT_EQ(events.Take(), Seen{c.answer});
        EXPECT_EQ(net.RewardBasedVideo()->IsLoaded(), std::string(c.answer) == "loaded");
    }
}

// A network serving a scene, its video loaded at time 1.
struct LoadedVideo : testing::Test {
    Scene scene;
    // Members are initialised in this order and lean on the ones above: the network needs the
    // scene, the video comes from the network, and the listeners are added to the video.
    SimulatedAdNetwork net{scene, Config()};
    RewardBasedVideoAd& video = *net.RewardBasedVideo();
    VideoEvents events{video};
    void SetUp() override {
        net.Initialize(kApp);
        video.LoadAd(AdRequest{}, kVideoUnit);
        net.DeliverEvents(1);
    }
};

TEST_F(LoadedVideo, ItOpensStartsPaysAtItsEndAndClosesOnTheButton) {
    // A load while one is loaded changes nothing.
    video.LoadAd(AdRequest{}, kVideoUnit);
    net.DeliverEvents(2);
    EXPECT_EQ(events.Take(), Seen{"loaded"});

    video.Show();
    EXPECT_FALSE(video.IsLoaded()) << "a show uses the video up";
    ASSERT_TRUE(net.OnScreen());
    video.Show();  // nothing more to show
    net.DeliverEvents(2.5);
    EXPECT_EQ(events.Take(), (Seen{"opening", "started"}));
    // Shown at 2, the ten-second video has 12 - 2.5 = 9.5 seconds to go. Unlike an interstitial it
    // can be closed while it still runs, before it has paid.
    EXPECT_DOUBLE_EQ(net.OnScreen()->SecondsLeft(), 9.5);
    EXPECT_TRUE(net.OnScreen()->closable);
    net.DeliverEvents(11.99);
    EXPECT_EQ(events.Take(), Seen{});
    net.DeliverEvents(12.5);
    EXPECT_EQ(events.Take(), Seen{"rewarded"});
    EXPECT_TRUE(net.OnScreen()->rewarded);
    EXPECT_TRUE(net.CloseAdOnScreen());
    EXPECT_FALSE(net.OnScreen());
    EXPECT_FALSE(net.CloseAdOnScreen()) << "nothing left to close";
    net.DeliverEvents(12.6);
    EXPECT_EQ(events.Take(), Seen{"closed"});
}

// The application in the background holds the countdown (the pause notices come from the
// scene); only the advertisement's own button leaves the application through it.
TEST_F(LoadedVideo, TheBackgroundHoldsItsCountdownAndOnlyVisitLeavesThroughIt) {
    video.Show();
    net.DeliverEvents(2);
    EXPECT_EQ(events.Take(), (Seen{"loaded", "opening", "started"}));
    const double left = net.OnScreen()->SecondsLeft();
    scene.App().SetPaused(true);
    scene.App().DeliverPauseNotices();
    net.DeliverEvents(40);  // far past the video's end
    EXPECT_EQ(events.Take(), Seen{}) << "neither rewarded nor left";
    ASSERT_TRUE(net.OnScreen()->paused);
    EXPECT_DOUBLE_EQ(net.OnScreen()->SecondsLeft(), left);
    scene.App().SetPaused(false);
    scene.App().DeliverPauseNotices();
    net.DeliverEvents(41);
    EXPECT_FALSE(net.OnScreen()->paused);
    // One second, from 40 to 41, has counted; the 38 from 2 to 40 were spent in the background and
    // did not.
    EXPECT_DOUBLE_EQ(net.OnScreen()->SecondsLeft(), left - 1);

    // A visit opens the advertiser's address and leaves the video on screen, so it can still be
    // closed. Closing with 7 seconds left gives closed and no rewarded.
    EXPECT_TRUE(net.VisitAdOnScreen());
    net.DeliverEvents(42);
    EXPECT_EQ(events.Take(), Seen{"left"});
    EXPECT_EQ(scene.App().OpenedUrls(), std::vector<std::string>{kAdvertiser});
    EXPECT_TRUE(net.CloseAdOnScreen());
    net.DeliverEvents(43);
    EXPECT_EQ(events.Take(), Seen{"closed"});
    EXPECT_FALSE(net.VisitAdOnScreen()) << "nothing on screen";
}

TEST(SimulatedAdNetwork, AnInterstitialClosesOnlyAfterItsLengthAndAFreedOneHearsNothing) {
    Scene scene;
    SimulatedAdNetwork net(scene, Config());
    net.Initialize(kApp);
    auto ad = net.NewInterstitial(kInterstitialUnit);
    InterstitialEvents events(*ad);
    ad->LoadAd(AdRequest{});
    net.DeliverEvents(1);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    // Shown at 1 with a length of 3, it can be closed from 4 on: at 2 there are 2 seconds left and
    // closing is refused.
    net.DeliverEvents(2);
    EXPECT_EQ(events.Take(), (Seen{"loaded", "opening"}));
    EXPECT_FALSE(net.OnScreen()->closable);
    EXPECT_FALSE(net.CloseAdOnScreen());
    EXPECT_DOUBLE_EQ(net.OnScreen()->SecondsLeft(), 2);
    net.DeliverEvents(4);
    EXPECT_TRUE(net.CloseAdOnScreen());
    net.DeliverEvents(4.1);
    EXPECT_EQ(events.Take(), Seen{"closed"});
    ad->LoadAd(AdRequest{});
    EXPECT_FALSE(ad->IsLoaded());

    // Destroyed or let go, an interstitial hears no more of its loads.
    auto destroyed = net.NewInterstitial(kInterstitialUnit);
    InterstitialEvents destroyedEvents(*destroyed);
    destroyed->LoadAd(AdRequest{});
    destroyed->Destroy();
    auto released = net.NewInterstitial(kInterstitialUnit);
    // The weak pointer shows that the network keeps no interstitial alive on account of a pending
    // load.
    std::weak_ptr<InterstitialAd> watch = released;
    released->LoadAd(AdRequest{});
    released.reset();
    EXPECT_TRUE(watch.expired());
    // Time 10 is past the answers of both loads, which were due at 5.1, so this delivery meets one
    // destroyed advertisement and one already freed.
    net.DeliverEvents(10);
    EXPECT_EQ(destroyedEvents.Take(), Seen{});
    EXPECT_FALSE(destroyed->IsLoaded());
}

TEST(SimulatedAdNetwork, TheFillRateIsTheShareOfLoadsThatFill) {
    Scene scene;
    SimulatedAdNetwork net(scene, Config(0.25), 7);
    net.Initialize(kApp);
    int filled = 0;
    double now = 0;
    for (int i = 0; i < 400; ++i) {
        auto ad = net.NewInterstitial(kInterstitialUnit);
        ad->LoadAd(AdRequest{});
        now += 1;
        net.DeliverEvents(now);
        filled += ad->IsLoaded();
    }
    // A quarter of 400 is 100; the bounds leave just under 30 either way for chance, more than
    // three standard deviations of about 8.7.
    EXPECT_GT(filled, 70);
    EXPECT_LT(filled, 130);
}

TEST(SimulatedAdNetwork, SettingsOutOfRangeOrOfTheWrongTypeKeepTheirDefaults) {
    Settings s;
    s.Set("ads.fill_rate", 0.5);
    s.Set("ads.failure_rate", std::int64_t{2});
    s.Set("ads.load_delay", std::string("soon"));
    s.Set("ads.video_length", std::int64_t{30});
    std::vector<std::string> problems;
    // A whole number is taken where a fraction would do, so 30 passes, but 2 is over the failure
    // rate's limit and "soon" is no number. A setting that is absent, as the interstitial length
    // is, takes its default without a problem being noted.
    const auto c = SimulatedAdNetwork::Config::FromSettings(s, problems);
    EXPECT_DOUBLE_EQ(c.fillRate, 0.5);
    EXPECT_DOUBLE_EQ(c.failureRate, 0);
    EXPECT_DOUBLE_EQ(c.loadDelay, 1);
    EXPECT_DOUBLE_EQ(c.videoLength, 30);
    EXPECT_DOUBLE_EQ(c.interstitialLength, 5);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "ads.failure_rate must be a number from 0 to 1; using 0",
                            "ads.load_delay must be a number from 0 to 3600; using 1"}));
}

}  // namespace
}  // namespace korvex
