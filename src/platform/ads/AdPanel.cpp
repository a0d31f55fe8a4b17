/*
 * Builds a small private scene that pictures an advertisement, and turns presses in it into the
 * close and visit callbacks. The constructor lays out the widgets once and keeps pointers to those
 * that change. After that Show copies the network's state into them, and Frame runs the scene on
 * the input it was given. Whether a close must ask first is judged from shown_, the state last
 * passed to Show.
 */
#include "platform/ads/AdPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ui/RectLayout.h"

namespace korvex {

namespace {

constexpr Color kShade{0.03f, 0.03f, 0.06f, 1};
constexpr Color kBadge{1.0f, 0.80f, 0.16f, 1};
constexpr Color kInk{0.08f, 0.08f, 0.10f, 1};
constexpr Color kClose{0.16f, 0.18f, 0.24f, 1};
constexpr Color kTrack{1, 1, 1, 0.25f};

SceneObject& Place(Scene& scene, SceneObject& parent, const char* name, const RectSpec& layout) {
    SceneObject& o = scene.CreateObject(name, &parent);
    o.AddComponent<RectLayout>(layout);
    return o;
}

// Images let presses through unless the caller turns raycastTarget back on, so decoration does not
// block a button.
Image& AddImage(Scene& scene, SceneObject& parent, const char* name, const RectSpec& layout,
                const Color& color, float radius) {
    auto& img = Place(scene, parent, name, layout).AddComponent<Image>();
    img.color = color;
    img.cornerRadius = radius;
    img.raycastTarget = false;
    return img;
}

Text& AddText(Scene& scene, SceneObject& parent, const char* name, const std::string& text,
              const RectSpec& layout, int size, bool bold, const Color& color = Color::White()) {
    auto& t = Place(scene, parent, name, layout).AddComponent<Text>(text, size);
    t.bold = bold;
    t.color = color;
    return t;
}

// The advertiser's picture: a diagonal sweep from violet to orange.
TexturePtr Sweep() {
    constexpr int kW = 128;
    constexpr int kH = 64;
    auto tex = std::make_shared<Texture>("adSweep", kW, kH);
    const Color from{0.36f, 0.12f, 0.78f, 1};
    const Color to{1.0f, 0.48f, 0.12f, 1};
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // The mean of the two relative positions gives the diagonal: pixel (0, 0) has f = 0,
            // (64, 32) has (0.5 + 0.5) / 2 = 0.5, and the last pixel stays just under 1.
            const float f = (static_cast<float>(x) / kW + static_cast<float>(y) / kH) * 0.5f;
            tex->SetPixel(x, y, Color::Lerp(from, to, f));
        }
    }
    tex->repeat = false;
    tex->Apply();
    return tex;
}

// Rounds up, so the count does not reach 0 while time remains: 4.2 gives "5 s". The small
// subtraction absorbs floating-point error, so 3.0000000001 gives "3 s" and not "4 s".
std::string WholeSeconds(double seconds) {
    return std::to_string(static_cast<long>(std::ceil(seconds - 1e-9))) + " s";
}

// A button of the panel: an image that catches presses, with its label.
Button& AddButton(Scene& scene, SceneObject& parent, const char* name, const char* label,
                  const RectSpec& layout, const Color& color, std::function<void()> action) {
    Image& image = AddImage(scene, parent, name, layout, color, 30);
    image.raycastTarget = true;
    image.shadow = true;
    auto& b = image.Object().AddComponent<Button>();
    b.AddListener(std::move(action)).Detach();
    AddText(scene, image.Object(), (std::string(name) + "Label").c_str(), label, RectSpec::Fill(),
            26, true);
    return b;
}

}  // namespace

// The button listeners capture this and the widget pointers lead into scene_, so a copied panel
// would act on the first one.
AdPanel::AdPanel(std::function<void()> close, std::function<void()> visit)
    : close_(std::move(close)), visit_(std::move(visit)) {
    Scene& s = scene_;
    s.BeginBuild();
    SceneObject& canvas = s.CreateObject("adCanvas");
    canvas.AddComponent<Canvas>();
    Image& shade = AddImage(s, canvas, "adShade", RectSpec::Fill(), kShade, 0);
    shade.raycastTarget = true;  // nothing under the advertisement can be pressed

    Image& creative =
        AddImage(s, canvas, "adCreative", RectSpec::At({0.5f, 0.5f}, {0, 20}, {1040, 500}),
                 Color::White(), 28);
    creative.sprite = Sweep();
    creative.shadow = true;
    AddText(s, creative.Object(), "adAdvertiser", "SIMULATED ADVERTISEMENT",
            RectSpec::At({0.5f, 0}, {0, 60}, {960, 40}), 24, false, Color{1, 1, 1, 0.8f});
    AddText(s, creative.Object(), "adHeadline", "NITRO FIZZ",
            RectSpec::At({0.5f, 0.5f}, {0, -30}, {960, 120}), 96, true);
    AddText(s, creative.Object(), "adTagline", "Sparkling energy for the longest drives.",
            RectSpec::At({0.5f, 0.5f}, {0, 60}, {960, 48}), 34, false);
    progressTrack_ = &AddImage(s, creative.Object(), "adProgressTrack",
                               RectSpec::At({0.5f, 1}, {0, -48}, {880, 16}), kTrack, 8);
    // The bar is a child of its track, and Show switches only the track on and off.
    progress_ =
        &AddImage(s, progressTrack_->Object(), "adProgress", RectSpec::Fill(), Color::White(), 8);
    progress_->filled = true;

    Image& badge = AddImage(s, canvas, "adBadge", RectSpec::At({0, 0}, {32, 28}, {72, 44}, {0, 0}),
                            kBadge, 10);
    AddText(s, badge.Object(), "adBadgeLabel", "AD", RectSpec::Fill(), 26, true, kInk);
    // The right edge lies 236 from the canvas edge. The close button spans 32 to 212 from it,
    // which leaves a gap of 24.
    countdown_ = &AddText(s, canvas, "adCountdown", "",
                          RectSpec::At({1, 0}, {-236, 28}, {420, 56}, {1, 0}), 28, false);
    countdown_->align = Text::Align::Right;

    // Built by hand and not with AddButton, which does not return the label; Show needs it to dim
    // the text.
    Image& closeImage = AddImage(s, canvas, "btn_CloseAd",
                                 RectSpec::At({1, 0}, {-32, 24}, {180, 60}, {1, 0}), kClose, 30);
    closeImage.raycastTarget = true;
    closeImage.shadow = true;
    closeButton_ = &closeImage.Object().AddComponent<Button>();
    closeButton_->AddListener([this] { OnClose(); }).Detach();
    closeLabel_ = &AddText(s, closeImage.Object(), "btn_CloseAdLabel", "CLOSE \u2715",
                           RectSpec::Fill(), 26, true);
    AddButton(s, creative.Object(), "btn_VisitAd", "VISIT \u203A",
              RectSpec::At({1, 1}, {-40, -84}, {200, 60}, {1, 1}), kInk, [this] { visit_(); })
        .focusFirst = true;

    // Before a video's reward is given up.
    Image& question = AddImage(s, canvas, "adQuestion", RectSpec::Fill(), Color{0, 0, 0, 0.7f}, 0);
    // The question covers the canvas and catches presses, so the close and VISIT buttons beneath
    // cannot be pressed while it is open.
    question.raycastTarget = true;
    Image& card = AddImage(s, question.Object(), "adQuestionCard",
                           RectSpec::At({0.5f, 0.5f}, {0, 0}, {640, 300}), kClose, 28);
    card.shadow = true;
    AddText(s, card.Object(), "txt_AdQuestion", "Close the video and lose the reward?",
            RectSpec::At({0.5f, 0}, {0, 90}, {580, 60}), 30, true);
    Button& keep =
        AddButton(s, card.Object(), "btn_KeepWatching", "KEEP WATCHING",
                  RectSpec::At({0.5f, 1}, {-150, -64}, {260, 72}), kInk, [this] { Ask(false); });
    keep.focusFirst = true;
    // The back key answers the question with KEEP WATCHING. Frame relies on this button taking the
    // key, so that the same press does not also reach OnClose.
    keep.pressedByBack = true;
    AddButton(s, card.Object(), "btn_LoseReward", "CLOSE",
              RectSpec::At({0.5f, 1}, {150, -64}, {260, 72}), Color{0.82f, 0.22f, 0.20f, 1},
              [this] {
                  // The question is hidden before the callback runs, so it is already gone when
                  // the advertisement closes.
                  Ask(false);
                  close_();
              });
    question_ = &question.Object();
    question.Object().SetActive(false);
    s.EndBuild();
}

bool AdPanel::Asking() const {
    return question_ != nullptr && question_->ActiveSelf();
}

void AdPanel::Ask(bool shown) {
    if (question_ != nullptr) question_->SetActive(shown);
}

// Only a rewarded video without its reward is held back by the question. An interstitial, or a
// video whose reward is earned, closes at once.
void AdPanel::OnClose() {
    const bool early = shown_.format == AdOnScreen::Format::RewardedVideo && !shown_.rewarded;
    if (early) {
        Ask(true);
        return;
    }
    close_();
}

// The screen is set before the scene runs, so the frame works with the current size. The back key
// is read after RunFrame, when the buttons have had their chance to take it, and it is ignored
// while the close button is disabled.
void AdPanel::Frame(double dt, const Screen& screen) {
    scene_.GetScreen() = screen;
    scene_.RunFrame(dt);
    // The back key the question's KEEP WATCHING did not take is the close button's.
    if (scene_.GetInput().KeyPressed(Key::Back) && closeButton_->interactable) OnClose();
}

// A new advertisement is recognised by a different format or by elapsed time that went backwards,
// for example from 4.8 to 0. The comparison needs the previous state, so it must run before shown_
// is overwritten.
void AdPanel::Show(const AdOnScreen& ad) {
    // A new advertisement starts without the question.
    if (ad.format != shown_.format || ad.elapsed < shown_.elapsed) Ask(false);
    shown_ = ad;
    const bool video = ad.format == AdOnScreen::Format::RewardedVideo;
    progressTrack_->Object().SetActive(video);
    if (video) {
        // A length of 0 shows a full bar instead of dividing by zero. Otherwise 7.5 of 30 seconds
        // gives 0.25, and time past the end stays at 1.
        progress_->fillAmount =
            ad.length > 0 ? static_cast<float>(std::clamp(ad.elapsed / ad.length, 0.0, 1.0)) : 1;
        // An earned reward takes precedence over a pause, and a pause over the countdown.
        countdown_->text = ad.rewarded ? "Reward earned"
                           : ad.paused ? "Paused"
                                       : "Reward in " + WholeSeconds(ad.SecondsLeft());
    } else {
        countdown_->text = ad.closable ? "" : "Close in " + WholeSeconds(ad.SecondsLeft());
    }
    // Frame reads this flag too, so it governs the back key as well as the button.
    closeButton_->interactable = ad.closable;
    closeLabel_->color = ad.closable ? Color::White() : Color{1, 1, 1, 0.45f};
}

}  // namespace korvex
