/*
 * Simulates an ad network against the scene's unscaled clock, with loads that can fail, timed
 * screens and a reward. Operations on an advertisement object go to the shared Impl, which changes
 * state and queues events with a due time. ServiceFrame delivers the due ones through
 * DeliverEvents, so handlers run from the frame and not inside the call that caused the event. One
 * advertisement can be on screen at a time, and Initialize must be given a valid application id
 * before a load can succeed.
 */
#include "platform/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <string_view>

#include "core/services/Format.h"
#include "core/services/Random.h"

namespace korvex {

namespace {

// One set of events serves both formats; Started and Rewarded reach handlers only on a rewarded
// video.
enum class AdEvent { Loaded, FailedToLoad, Opening, Started, Rewarded, Closed, LeftApplication };
// An object goes from Idle to Loading to Loaded, and back to Idle when the load fails or the
// advertisement is shown. Each load therefore pays for one showing.
enum class LoadState { Idle, Loading, Loaded };

// What the network keeps of each advertisement object, whatever its format.
class SimulatedAd {
public:
    virtual ~SimulatedAd() = default;
    virtual void Raise(AdEvent event, const std::string& message) = 0;
    virtual AdOnScreen::Format Format() const = 0;

    LoadState state = LoadState::Idle;
    // Nothing sets this back to false. Load, Show and the delivery of queued events all check it.
    bool destroyed = false;
};

// An empty string does not count as digits. The unsigned char parameter matters, because isdigit
// is undefined for negative char values.
bool AllDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The publisher number of "pub-<publisher><separator><number>", or nothing.
std::optional<std::string> PublisherOf(const std::string& id, char separator) {
    constexpr std::string_view kPrefix = "pub-";
    if (id.rfind(kPrefix, 0) != 0) return std::nullopt;
    const auto at = id.find(separator, kPrefix.size());
    if (at == std::string::npos) return std::nullopt;
    std::string publisher = id.substr(kPrefix.size(), at - kPrefix.size());
    // Both parts must be numbers: with '~', "pub-12~34" gives "12", while "pub-12~" gives nothing
    // because the part after the separator is empty.
    if (!AllDigits(publisher) || !AllDigits(id.substr(at + 1))) return std::nullopt;
    return publisher;
}

// Uniform in [0, 1).
double Draw(Random& random) {
    // Dividing by 2^32 keeps the result below 1, so a rate of 1 passes every draw and a rate of 0
    // passes none.
    return static_cast<double>(random.NextU32()) / 4294967296.0;
}

}  // namespace

// The network owns this through a shared pointer and the advertisement objects refer to it weakly,
// so an object that outlives the network does nothing when used.
struct SimulatedAdNetwork::Impl {
    struct Pending {
        double due;
        // Breaks ties between events due at the same time, so they arrive in the order they were
        // queued.
        std::uint64_t order;
        std::function<void()> deliver;
    };
    struct Showing {
        // Weak, so the screen does not keep the object alive. If the game lets go of it, the
        // screen can still be closed but the object's events are dropped.
        std::weak_ptr<SimulatedAd> ad;
        AdOnScreen::Format format;
        double length;
        double start;  // moved on by the time spent in the background
        bool rewarded = false;
        std::optional<double> pausedAt;
    };

    Config config;
    Random random;
    // The time of the last DeliverEvents. Calls made between frames are stamped with it.
    double now = 0;
    bool initialized = false;
    std::string appId;
    std::optional<std::string> publisher;
    std::vector<Pending> pending;
    std::uint64_t nextOrder = 1;
    std::optional<Showing> showing;
    // The one video object, kept for the network's whole life. It refers back weakly, as two
    // strong pointers would keep each other alive.
    std::shared_ptr<RewardBasedVideoAd> video;

    Impl(Config c, std::uint64_t seed) : config(c), random(seed) {}

    // Whether the target still exists is checked on delivery and not here, so destroying an
    // advertisement also silences events already queued for it.
    void Queue(double due, std::weak_ptr<SimulatedAd> target, AdEvent event,
               std::string message = {}) {
        pending.push_back({due, nextOrder++, [target = std::move(target), event, message] {
                               // Held while its handlers run: they may let go of it.
                               if (auto ad = target.lock(); ad && !ad->destroyed)
                                   ad->Raise(event, message);
                           }});
    }

    // Why a load for this unit cannot be served, or nothing.
    std::optional<std::string> RefusalOf(const std::string& adUnitId) const {
        if (!initialized) return "the ad network has not been initialised";
        if (!publisher) return "the application id \"" + appId + "\" is not valid";
        // A malformed unit id gives an empty optional, which differs from any publisher. This
        // relies on the check above: with no publisher either, the two empty values would compare
        // equal.
        if (PublisherOf(adUnitId, '/') != publisher)
            return "the ad unit \"" + adUnitId + "\" is not one of this application's";
        return std::nullopt;
    }

    void Load(const std::shared_ptr<SimulatedAd>& ad, const std::string& adUnitId) {
        // A load while one is under way or already loaded is ignored and raises no event.
        if (ad->destroyed || ad->state != LoadState::Idle) return;
        ad->state = LoadState::Loading;
        // Both draws on every load, so one setting does not shift the other's outcomes.
        const bool error = Draw(random) < config.failureRate;
        const bool filled = Draw(random) < config.fillRate;
        // A refusal takes precedence over a network error, and that over no fill. The outcome is
        // fixed now but reported only after the load delay.
        std::optional<std::string> failure = RefusalOf(adUnitId);
        if (!failure && error) failure = "network error";
        if (!failure && !filled) failure = "no fill";
        std::weak_ptr<SimulatedAd> target = ad;
        pending.push_back({now + config.loadDelay, nextOrder++, [target, failure] {
                               auto a = target.lock();
                               if (!a || a->destroyed) return;
                               // The state changes before the event is raised, so a handler sees
                               // the result through IsLoaded, and a failure handler can start the
                               // next load at once.
                               a->state = failure ? LoadState::Idle : LoadState::Loaded;
                               if (failure) {
                                   a->Raise(AdEvent::FailedToLoad, *failure);
                               } else {
                                   a->Raise(AdEvent::Loaded, {});
                               }
                           }});
    }

    // A loaded advertisement that finds another on screen keeps its state and can be shown later.
    void Show(const std::shared_ptr<SimulatedAd>& ad) {
        if (ad->destroyed || ad->state != LoadState::Loaded || showing) return;
        ad->state = LoadState::Idle;  // used up
        const AdOnScreen::Format format = ad->Format();
        const bool video = format == AdOnScreen::Format::RewardedVideo;
        showing = Showing{ad, format, video ? config.videoLength : config.interstitialLength, now};
        // Opening and Started have the same due time; the order of these two lines is what puts
        // Opening first.
        Queue(now, ad, AdEvent::Opening);
        if (video) Queue(now, ad, AdEvent::Started);
    }

    // A video can be closed at any time, with or without its reward. An interstitial must run its
    // length: started at 10 with length 5, it can be closed from 15.
    bool Closable() const {
        return showing && (showing->format == AdOnScreen::Format::RewardedVideo ||
                           now >= showing->start + showing->length);
    }
};

namespace {

// One advertisement object of either format, its operations handed to the network.
template <class Interface, AdOnScreen::Format kFormat>
class SimulatedObject : public Interface, public SimulatedAd {
public:
    explicit SimulatedObject(std::weak_ptr<SimulatedAdNetwork::Impl> network)
        : network_(std::move(network)) {}
    // An object cannot obtain its own shared pointer while it is being constructed, so the creator
    // calls this right after make_shared. Load and Show pass self_ on to the network and depend on
    // it.
    void Bind(std::weak_ptr<SimulatedAd> self) { self_ = std::move(self); }

    bool IsLoaded() const override { return !destroyed && state == LoadState::Loaded; }
    void Show() override {
        if (auto n = network_.lock()) n->Show(self_.lock());
    }
    AdOnScreen::Format Format() const override { return kFormat; }

    void Raise(AdEvent event, const std::string& message) override {
        Interface& self = *this;
        switch (event) {
            case AdEvent::Loaded:
                self.OnAdLoaded.Invoke(self);
                break;
            case AdEvent::FailedToLoad:
                self.OnAdFailedToLoad.Invoke(self, AdFailedToLoadEventArgs{message});
                break;
            case AdEvent::Opening:
                self.OnAdOpening.Invoke(self);
                break;
            case AdEvent::Started:
                // The compile-time check lets this template be built for an interface that has no
                // such event.
                if constexpr (kFormat == AdOnScreen::Format::RewardedVideo)
                    self.OnAdStarted.Invoke(self);
                break;
            case AdEvent::Rewarded:
                if constexpr (kFormat == AdOnScreen::Format::RewardedVideo)
                    self.OnAdRewarded.Invoke(self, Reward{"reward", 1});
                break;
            case AdEvent::Closed:
                self.OnAdClosed.Invoke(self);
                break;
            case AdEvent::LeftApplication:
                self.OnAdLeavingApplication.Invoke(self);
                break;
        }
    }

protected:
    void Load(const std::string& adUnitId) {
        if (auto n = network_.lock()) n->Load(self_.lock(), adUnitId);
    }

private:
    std::weak_ptr<SimulatedAdNetwork::Impl> network_;
    std::weak_ptr<SimulatedAd> self_;
};

class SimulatedInterstitial
    : public SimulatedObject<InterstitialAd, AdOnScreen::Format::Interstitial> {
public:
    SimulatedInterstitial(std::weak_ptr<SimulatedAdNetwork::Impl> network, std::string adUnitId)
        : SimulatedObject(std::move(network)), adUnitId_(std::move(adUnitId)) {}
    void LoadAd(const AdRequest&) override { Load(adUnitId_); }
    // The object stays valid for whoever holds it, but IsLoaded turns false and it can no longer
    // be loaded or shown.
    void Destroy() override {
        destroyed = true;
        state = LoadState::Idle;
    }

private:
    std::string adUnitId_;
};

class SimulatedRewardedVideo
    : public SimulatedObject<RewardBasedVideoAd, AdOnScreen::Format::RewardedVideo> {
public:
    using SimulatedObject::SimulatedObject;
    void LoadAd(const AdRequest&, const std::string& adUnitId) override { Load(adUnitId); }
};

// A number setting within [lo, hi]; anything else keeps `value` and is described.
void ReadNumber(const Settings& settings, const char* key, double lo, double hi, double& value,
                std::vector<std::string>& problems) {
    // A setting that is absent keeps the default and reports no problem.
    if (!settings.Has(key)) return;
    const double fallback = value;
    const double v = settings.Number(key, std::nan(""));
    // NaN stands for a value that is not a number. It needs its own test, because comparisons with
    // NaN are false and the range check would let it through. A fill rate of 1.5 is out of range,
    // so the default stays and a problem is added.
    if (std::isnan(v) || v < lo || v > hi) {
        auto text = [](double d) { return Format::General(static_cast<float>(d)); };
        problems.push_back(std::string(key) + " must be a number from " + text(lo) + " to " +
                           text(hi) + "; using " + text(fallback));
        return;
    }
    value = v;
}

}  // namespace

SimulatedAdNetwork::Config SimulatedAdNetwork::Config::FromSettings(
    const Settings& settings, std::vector<std::string>& problems) {
    Config c;
    ReadNumber(settings, "ads.fill_rate", 0, 1, c.fillRate, problems);
    ReadNumber(settings, "ads.failure_rate", 0, 1, c.failureRate, problems);
    ReadNumber(settings, "ads.load_delay", 0, 3600, c.loadDelay, problems);
    ReadNumber(settings, "ads.interstitial_length", 0, 3600, c.interstitialLength, problems);
    ReadNumber(settings, "ads.video_length", 0, 3600, c.videoLength, problems);
    c.advertiserUrl = settings.String("ads.advertiser_url");
    return c;
}

SimulatedAdNetwork::SimulatedAdNetwork(Scene& scene) : SimulatedAdNetwork(scene, Config{}) {}

SimulatedAdNetwork::SimulatedAdNetwork(Scene& scene, Config config, std::uint64_t seed)
    : scene_(&scene), impl_(std::make_shared<Impl>(config, seed)) {
    auto video = std::make_shared<SimulatedRewardedVideo>(impl_);
    video->Bind(video);
    impl_->video = video;
    pauseListener_ =
        scene.App().AddPauseListener([this](bool paused) { OnApplicationPause(paused); });
    scene.AddFrameService(*this);
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    scene_->RemoveFrameService(*this);
    // Audio is released only if an advertisement was holding it, since no later ServiceFrame will
    // do so.
    if (impl_->showing) scene_->Audio().SetPaused(false);
}

void SimulatedAdNetwork::ServiceFrame() {
    DeliverEvents(scene_->GetTime().unscaledTime);
    // Set after the events are delivered, so an advertisement opened by a handler in this frame
    // already silences the game.
    scene_->Audio().SetPaused(impl_->showing.has_value());
}

const SimulatedAdNetwork::Config& SimulatedAdNetwork::GetConfig() const {
    return impl_->config;
}

// Applies to later loads and shows. A load under way keeps its due time, and the advertisement on
// screen keeps the length copied when it was shown.
void SimulatedAdNetwork::SetConfig(const Config& config) {
    impl_->config = config;
}

void SimulatedAdNetwork::Initialize(const std::string& appId) {
    impl_->initialized = true;
    impl_->appId = appId;
    // An invalid id still counts as initialised; loads are then refused with a message that names
    // the id.
    impl_->publisher = PublisherOf(appId, '~');
}

std::shared_ptr<InterstitialAd> SimulatedAdNetwork::NewInterstitial(const std::string& adUnitId) {
    auto ad = std::make_shared<SimulatedInterstitial>(impl_, adUnitId);
    ad->Bind(ad);
    return ad;
}

std::shared_ptr<RewardBasedVideoAd> SimulatedAdNetwork::RewardBasedVideo() {
    return impl_->video;
}

void SimulatedAdNetwork::DeliverEvents(double now) {
    Impl& m = *impl_;
    m.now = now;
    // The reward is decided before the due events are collected, so it goes out in the same frame.
    // A video started at 10 with length 30 and seen at 40.02 queues its reward for 40. The
    // rewarded flag keeps this from happening twice.
    if (m.showing && m.showing->format == AdOnScreen::Format::RewardedVideo &&
        !m.showing->rewarded && !m.showing->pausedAt &&
        now >= m.showing->start + m.showing->length) {
        m.showing->rewarded = true;
        m.Queue(m.showing->start + m.showing->length, m.showing->ad, AdEvent::Rewarded);
    }
    // What handlers queue now waits for the next frame.
    std::vector<Impl::Pending> due;
    // Events still in the future stay at the front and the rest are moved out: at time 5, dues of
    // 4, 6 and 5 leave only 6 pending. Delivering from a separate list matters because handlers
    // may add to pending while it runs.
    auto later = std::stable_partition(m.pending.begin(), m.pending.end(),
                                       [now](const Impl::Pending& p) { return p.due > now; });
    std::move(later, m.pending.end(), std::back_inserter(due));
    m.pending.erase(later, m.pending.end());
    std::sort(due.begin(), due.end(), [](const Impl::Pending& a, const Impl::Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& p : due)
        p.deliver();
}

void SimulatedAdNetwork::OnApplicationPause(bool paused) {
    Impl& m = *impl_;
    if (!m.showing) return;
    const double now = m.now;
    if (paused && !m.showing->pausedAt) {
        m.showing->pausedAt = now;
    } else if (!paused && m.showing->pausedAt) {
        // Moving the start forward leaves the pause out of the elapsed time: paused at 12 and
        // resumed at 20, the start moves by 8. A second pause notice keeps the first time.
        m.showing->start += now - *m.showing->pausedAt;
        m.showing->pausedAt.reset();
    }
}

bool SimulatedAdNetwork::VisitAdOnScreen() {
    Impl& m = *impl_;
    if (!m.showing) return false;
    // Without an address no page is opened, but the event is still queued. The advertisement stays
    // on screen either way.
    if (!m.config.advertiserUrl.empty()) scene_->App().OpenUrl(m.config.advertiserUrl);
    m.Queue(m.now, m.showing->ad, AdEvent::LeftApplication);
    return true;
}

std::optional<AdOnScreen> SimulatedAdNetwork::OnScreen() const {
    const Impl& m = *impl_;
    if (!m.showing) return std::nullopt;
    AdOnScreen s;
    s.format = m.showing->format;
    s.length = m.showing->length;
    // During a pause the time is measured up to the moment it began, so the elapsed value stands
    // still.
    s.elapsed = std::max(0.0, m.showing->pausedAt.value_or(m.now) - m.showing->start);
    s.paused = m.showing->pausedAt.has_value();
    s.closable = m.Closable();
    s.rewarded = m.showing->rewarded;
    return s;
}

bool SimulatedAdNetwork::CloseAdOnScreen() {
    Impl& m = *impl_;
    if (!m.Closable()) return false;
    // Copied before the reset, which destroys the Showing that holds it.
    const std::weak_ptr<SimulatedAd> ad = m.showing->ad;
    // The screen is free at once, although Closed is delivered later. A video closed before its
    // reward loses it, because DeliverEvents grants one only to what is showing.
    m.showing.reset();
    m.Queue(m.now, ad, AdEvent::Closed);
    return true;
}

}  // namespace korvex
