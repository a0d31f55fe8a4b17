/*
 * Builds the home screen's widgets and wires up the presses that need nothing but the screen
 * itself, the UIManager and the HomeView. BuildHome adds the HomeView to the home object, then
 * five builders each make one region and store handles in the view, the UIManager or the
 * ScreenRefs. The builders run in a fixed order, because the bottom row hangs its badge on a
 * button from the top row and later widgets are drawn over earlier ones. Listeners hold the
 * UIManager by reference, so it has to outlive the buttons. The notice, the quit panel, the badge
 * and the music slash start switched off.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "achievements/AchievementView.h"
#include "content/ClickSound.h"
#include "content/GameScene.h"
#include "content/UiBuilder.h"
#include "content/UiPalette.h"
#include "core/math/Mathf.h"
#include "core/scene/Scene.h"
#include "frontend/HomeView.h"
#include "match/UIManager.h"

namespace korvex {

using namespace UiBuilder;

namespace {

// The two bars can stay translucent because they are not handed to the view, unlike the plates
// below.
constexpr Color kBar = UiPalette::kNight.WithAlpha(0.72f);
// The intro fades every plate it animates to full alpha, so they are opaque by design.
constexpr Color kPlate{0.07f, 0.09f, 0.15f, 1};
// Also the disc of the profile icon, so a new colour for the online button changes the icon with
// it.
constexpr Color kOnline = UiPalette::kBlue;
constexpr Color kSolo = UiPalette::kOrange;
constexpr Color kGarage = UiPalette::kGreen;
constexpr Color kAchievements{0.56f, 0.32f, 0.86f, 1};
constexpr Color kShare = UiPalette::kTeal;
constexpr Color kAbout = UiPalette::kGrey;
constexpr Color kRound = UiPalette::kSlate;
constexpr Color kBadge{0.90f, 0.16f, 0.20f, 1};
constexpr Color kQuit{0.82f, 0.22f, 0.20f, 1};

// What is drawn on an animated widget (a label, an icon) fades with it.
void FadeWithParent(SceneObject& widget) {
    // Goes down through all descendants but leaves the widget itself alone, as its own alpha is
    // the one being animated. Only children that exist at the time of the call are marked, so it
    // has to come after the last child is added; anything added later sets inheritAlpha itself or
    // fades separately.
    for (Transform* child : widget.Xform().Children()) {
        for (const auto& c : child->Object().Components()) {
            if (auto* g = dynamic_cast<Graphic*>(c.get())) g->inheritAlpha = true;
        }
        FadeWithParent(child->Object());
    }
}

Button& RoundButton(Scene& scene, SceneObject& parent, const std::string& name,
                    const std::string& label, const RectSpec& layout) {
    Button& b = MakeButton(scene, parent, name, label, layout, kRound, 30);
    // Half the width gives a circle only for a square layout, such as 56 by 56 with a radius of
    // 28.
    b.Object().GetComponent<Image>()->cornerRadius = layout.size.x * 0.5f;
    return b;
}

// A head and shoulders on a blue disc.
TexturePtr ProfileSprite() {
    constexpr int kSize = 64;
    // The middle of 64 pixels lies between pixels 31 and 32, at 31.5.
    const float c = (kSize - 1) * 0.5f;
    return PaintSprite("profile_icon", kSize, [c](int x, int y) {
        // Coverage falls from 1 to 0 over the last pixel of the radius, which smooths the edge: a
        // distance of 30.5 gives 1, 31 gives 0.5 and 31.5 gives 0. The head does the same with a
        // radius of about 10 around y 24.
        const float disc = std::clamp(31.5f - Mathf::Hypot(x - c, y - c), 0.0f, 1.0f);
        const float head = std::clamp(10.5f - Mathf::Hypot(x - c, y - 24.0f), 0.0f, 1.0f);
        // The shoulders: the top of a wide ellipse below the head, cut off by the disc.
        const float dx = (x - c) / 20.0f, dy = (y - 58.0f) / 20.0f;
        // Multiplying by 20 turns the scaled distance back into pixels, so this edge is one pixel
        // soft as well: 19 pixels from the centre gives 1 and 20 gives 0. The top of the shoulders
        // is at y 38, a little below the head, which ends at 34.5.
        const float body = std::clamp((1.0f - std::sqrt(dx * dx + dy * dy)) * 20.0f, 0.0f, 1.0f);
        const float person = std::max(head, body);
        Color col = Color::Lerp(kOnline, Color::White(), person);
        // Only the disc sets the alpha, so whatever part of the shoulders reaches past it is
        // invisible.
        col.a = disc;
        return col;
    });
}

// Name, coins and the small round buttons along the top.
void BuildTopRow(Scene& scene, SceneObject& home, UIManager& ui, HomeView& view) {
    MakeImage(scene, home, "topBar", Band(0, 92), kBar, false);

    // Plate, icon and field are siblings laid over each other by position. The plate spans 16 to
    // 484 across, the icon 24 to 80 and the field 88 to 476, so moving the plate means moving all
    // three.
    Image& profile =
        MakeImage(scene, home, "image_profile", At({0, 0}, {250, 48}, {468, 72}), kPlate, false);
    profile.cornerRadius = 36;
    Image& icon = MakeImage(scene, home, "image_profileIcon", At({0, 0}, {52, 48}, {56, 56}),
                            Color::White(), false);
    icon.sprite = ProfileSprite();
    InputField& name = MakeInputField(scene, home, "nameInputField", "Enter your name",
                                      At({0, 0}, {282, 48}, {388, 52}));
    Image& field = *name.Object().GetComponent<Image>();
    field.cornerRadius = 26;
    // Kept at once, so that a name typed before quitting is not lost.
    name.AddEndEditListener([&ui](const std::string&) { ui.SaveName(); }).Detach();

    // Measured from the right edge, the plate spans -234 to -24, the coin -230 to -190 and the
    // count -174 to -34. The count is right-aligned and grows toward the coin.
    Image& coinPanel = MakeImage(scene, home, "image_coinAmount", At({1, 0}, {-129, 48}, {210, 56}),
                                 kPlate, false);
    coinPanel.cornerRadius = 28;
    // Plate, coin and count side by side rather than nested, as each shrinks by itself.
    Image& coin =
        MakeCoin(scene, home, "image_coin", At({1, 0}, {-210, 48}, {40, 40}), CoinSprite());
    Text& coins = MakeText(scene, home, "txt_CoinAmount", "0", At({1, 0}, {-104, 48}, {140, 56}),
                           30, Text::Align::Right);
    coins.bold = true;

    // The round buttons follow to the left in steps of 68, which is their width of 56 and a gap of
    // 12: -272, -340 and -408.
    Button& music =
        RoundButton(scene, home, "btn_Music", "\u266A", At({1, 0}, {-272, 48}, {56, 56}));
    music
        .AddListener([&ui] {
            // The music is switched before the click sound is asked for. This button does both in
            // its own listener, where the other buttons of the row get their click from WithClick.
            ui.OnClickMusicButton();
            ui.PlaySound();
        })
        .Detach();
    Image& slash =
        MakeImage(scene, music.Object(), "img_redSlash", At({0.5f, 0.5f}, {0, 0}, {7, 58}),
                  Color{0.92f, 0.16f, 0.16f, 1}, false);
    slash.cornerRadius = 3;
    slash.Object().Xform().SetLocalEulerAngles({0, 0, 45});
    slash.Object().SetActive(false);
    // Called after the slash is made, so that the slash fades with the button too.
    FadeWithParent(music.Object());
    Button& help =
        WithClick(RoundButton(scene, home, "btn_Help", "?", At({1, 0}, {-340, 48}, {56, 56})), ui);
    FadeWithParent(help.Object());
    Button& settings = WithClick(
        RoundButton(scene, home, "btn_Settings", "\u2699", At({1, 0}, {-408, 48}, {56, 56})), ui);
    FadeWithParent(settings.Object());
    // The achievements sit in the top row, which the intro shows first.
    Button& achievements = MakeButton(scene, home, "btn_Achievements", "ACHIEVEMENTS",
                                      At({1, 0}, {-566, 48}, {230, 56}), kAchievements, 24);
    Image& achievementsFace = *achievements.Object().GetComponent<Image>();
    achievementsFace.cornerRadius = 28;
    WithClick(achievements, ui);
    FadeWithParent(achievements.Object());

    // From here the view and the UIManager get their handles. The coin count goes to both, and the
    // field's placeholder and typed text are passed separately from its background, so that each
    // can be animated alone.
    view.image_profile = Handle<Image>(profile);
    view.image_profileIcon = Handle<Image>(icon);
    view.image_inputField = Handle<Image>(field);
    view.text_namePlaceHolder = name.placeholder;
    view.text_name = name.textComponent;
    view.image_coinAmount = Handle<Image>(coinPanel);
    view.image_coin = Handle<Image>(coin);
    view.text_coins = Handle<Text>(coins);
    view.image_sound = Handle<Image>(*music.Object().GetComponent<Image>());
    view.image_help = Handle<Image>(*help.Object().GetComponent<Image>());
    view.image_settings = Handle<Image>(*settings.Object().GetComponent<Image>());
    view.image_achievement = Handle<Image>(achievementsFace);
    ui.nameInputField = Handle<InputField>(name);
    ui.img_redSlash = Handle<SceneObject>(slash.Object());
    ui.txt_CoinAmount = Handle<Text>(coins);
}

// The title, the score lines and the two large play buttons.
void BuildMiddle(Scene& scene, SceneObject& home, UIManager& ui, HomeView& view) {
    Image& logo =
        MakeImage(scene, home, "image_logo", At({0.5f, 0}, {0, 178}, {600, 132}), kPlate, false);
    logo.cornerRadius = 24;
    // In the 132-high logo the title takes 4 to 96 and the subtitle 92 to 124. Both are children
    // of the logo, so the FadeWithParent call below covers them.
    Text& title = MakeText(scene, logo.Object(), "txt_Title", "KORVEX", Inset(0, 4, 0, 36), 92,
                           Text::Align::Centre, Color{1.0f, 0.72f, 0.22f, 1});
    title.bold = true;
    title.shadow = true;
    MakeText(scene, logo.Object(), "txt_Subtitle", "A R E N A   D R I V E", Inset(0, 92, 0, 8), 22,
             Text::Align::Centre, Color{0.85f, 0.9f, 1.0f, 0.9f});
    FadeWithParent(logo.Object());

    // The two scores are 320 wide around -170 and 170, which leaves 20 between them. They start
    // empty, and both the view and the UIManager receive them.
    Text& best = MakeText(scene, home, "bestScore", "", At({0.5f, 0}, {-170, 276}, {320, 40}), 28);
    Text& last = MakeText(scene, home, "lastScore", "", At({0.5f, 0}, {170, 276}, {320, 40}), 28);
    best.shadow = last.shadow = true;

    // The play buttons are 96 high around 372 and 488, so this one ends at 420 and the next starts
    // at 440.
    Button& online = MakeButton(scene, home, "btn_PlayOnline", "PLAY ONLINE",
                                At({0.5f, 0}, {0, 372}, {440, 96}), kOnline, 40);
    online.Object().GetComponent<Image>()->cornerRadius = 22;
    online.focusFirst = true;
    WithClick(online, ui);
    FadeWithParent(online.Object());
    Button& solo = MakeButton(scene, home, "btn_PlaySolo", "PLAY SOLO",
                              At({0.5f, 0}, {0, 488}, {440, 96}), kSolo, 40);
    solo.Object().GetComponent<Image>()->cornerRadius = 22;
    WithClick(solo, ui);
    FadeWithParent(solo.Object());

    view.image_logo = Handle<Image>(logo);
    view.text_bestScore = Handle<Text>(best);
    view.text_lastScore = Handle<Text>(last);
    view.image_playOnlineButton = Handle<Image>(*online.Object().GetComponent<Image>());
    view.image_playSoloButton = Handle<Image>(*solo.Object().GetComponent<Image>());
    ui.bestScore = Handle<Text>(best);
    ui.lastScore = Handle<Text>(last);
}

// Garage, share and about along the bottom; the notice badge on the achievements button.
void BuildBottomRow(Scene& scene, SceneObject& home, UIManager& ui, HomeView& view) {
    MakeImage(scene, home, "bottomBar", BottomBand(104), kBar, false);
    // One line per button, with a pointer to the HomeView member that receives its image, so that
    // a single loop can build them all.
    struct Entry {
        const char* name;
        const char* label;
        Color color;
        Handle<Image> HomeView::*field;
    };
    // BuildGarage looks up "btn_Garage" by name under the home object to attach the garage's
    // opening. If the name or the parent changes, it finds nothing and the button only clicks.
    const Entry row[] = {{"btn_Garage", "GARAGE", kGarage, &HomeView::image_changeSkin},
                         {"btn_Share", "SHARE", kShare, &HomeView::image_share},
                         {"btn_About", "ABOUT", kAbout, &HomeView::image_about}};
    // The centres fall at -250, 0 and 250, which leaves 20 between buttons 230 wide. The count and
    // the spacing are written out here, so a fourth entry needs both changed.
    for (int i = 0; i < 3; ++i) {
        Button& b =
            MakeButton(scene, home, row[i].name, row[i].label,
                       At({0.5f, 1}, {-250.0f + 250.0f * static_cast<float>(i), -52}, {230, 64}),
                       row[i].color, 26);
        Image& face = *b.Object().GetComponent<Image>();
        face.cornerRadius = 16;
        WithClick(b, ui);
        FadeWithParent(b.Object());
        // The member access in row[i].field binds tighter than .*, so the pointer is read from the
        // row first and then applied to the view.
        view.*row[i].field = Handle<Image>(face);
    }

    // The badge fades in by itself; it stays off until the home screen checks for rewards.
    SceneObject& achievements = view.image_achievement->Object();
    // Made after FadeWithParent has run on the achievements button, so the badge does not take on
    // that button's alpha and can fade on its own.
    Image& badge = MakeImage(scene, achievements, "ach_Notifify", At({1, 0}, {-6, 6}, {30, 30}),
                             kBadge, false);
    badge.cornerRadius = 15;
    badge.shadow = true;
    Text& mark = MakeText(scene, badge.Object(), "txt_Notice", "!", Fill(), 22);
    mark.bold = true;
    mark.shadow = false;
    // Set by hand, so that the mark follows the badge it sits on.
    mark.inheritAlpha = true;
    badge.Object().SetActive(false);
    view.ach_Notifify = Handle<Image>(badge);
}

// Shown only when a saved file had to be reset at start-up; a tap dismisses it.
void BuildProfileNotice(Scene& scene, SceneObject& home, UIManager& ui, ScreenRefs& refs) {
    // Hung by its top edge at 112 and 132 high, so while it is shown it lies exactly over the
    // height of the logo, 112 to 244.
    Image& noticePanel =
        MakeImage(scene, home, "profileNotice", At({0.5f, 0}, {0, 112}, {1000, 132}, {0.5f, 0}),
                  Color{0.55f, 0.12f, 0.10f, 1});
    noticePanel.cornerRadius = 16;
    SceneObject& noticeObject = noticePanel.Object();
    // The button sits on the panel itself, so the whole notice takes the tap. The listener can
    // hold the object by reference because the button belongs to that same object.
    auto& notice = noticeObject.AddComponent<Button>();
    notice
        .AddListener([&ui, &noticeObject] {
            ui.PlaySound();
            // Switched off rather than destroyed, so the handles in refs stay valid and the notice
            // can be shown again.
            noticeObject.SetActive(false);
        })
        .Detach();
    // Starts empty. It takes 12 to 92 of the panel's height, and the hint below it 100 to 124.
    Text& noticeText =
        MakeText(scene, noticeObject, "txt_ProfileNotice", "", Inset(20, 12, 20, 40), 22);
    MakeText(scene, noticeObject, "txt_ProfileNoticeHint", "tap to close", Inset(20, 100, 20, 8),
             16, Text::Align::Centre, Color{1, 1, 1, 0.7f});
    noticeObject.SetActive(false);
    refs.profileNotice = Handle<SceneObject>(noticeObject);
    refs.txt_ProfileNotice = Handle<Text>(noticeText);
}

// Over the whole home screen, so nothing under it takes a press while it is open.
void BuildQuitPanel(Scene& scene, SceneObject& home, UIManager& ui, HomeView& view) {
    Image& shade = MakeImage(scene, home, "quitPanel", Fill(), Color{0, 0, 0, 0.62f});
    SceneObject& panel = shade.Object();
    Image& card = MakeImage(scene, panel, "quitPanel_card", At({0.5f, 0.5f}, {0, 0}, {640, 320}),
                            Color{0.07f, 0.09f, 0.15f, 0.97f}, true);
    card.cornerRadius = 28;
    card.shadow = true;
    Text& title = MakeText(scene, card.Object(), "txt_QuitTitle", "Quit Korvex?",
                           At({0.5f, 0}, {0, 76}, {560, 60}), 44);
    title.bold = true;
    MakeText(scene, card.Object(), "txt_QuitHint", "Your progress is saved.",
             At({0.5f, 0}, {0, 136}, {560, 40}), 26, Text::Align::Centre,
             Color{0.78f, 0.82f, 0.9f, 1});
    Button& cancel = MakeButton(scene, card.Object(), "btn_QuitCancel", "CANCEL",
                                At({0.5f, 1}, {-140, -70}, {240, 80}), kRound, 32);
    // CANCEL is marked rather than QUIT, so a focus that starts here rests on the choice that
    // loses nothing.
    cancel.focusFirst = true;
    Button& confirm = MakeButton(scene, card.Object(), "btn_QuitConfirm", "QUIT",
                                 At({0.5f, 1}, {140, -70}, {240, 80}), kQuit, 32);
    // The listener keeps a handle and checks it, so a press does nothing to a panel that has gone.
    Handle<SceneObject> self(panel);
    cancel
        .AddListener([self, &ui] {
            ui.PlaySound();
            if (SceneObject* p = self.Get()) p->SetActive(false);
        })
        .Detach();
    // Quitting goes through the view, and is skipped if the view no longer exists.
    Handle<HomeView> home_(view);
    confirm
        .AddListener([home_, &ui] {
            ui.PlaySound();
            if (HomeView* h = home_.Get()) h->QuitApplication();
        })
        .Detach();
    panel.SetActive(false);
    view.quitPanel = Handle<SceneObject>(panel);
}

}  // namespace

// The view is added first because the builders write their handles into it. The top row has to
// precede the bottom row, and the notice and the quit panel come last so that they cover the rest,
// the quit panel on top.
void BuildHome(Scene& scene, SceneObject& home, UIManager& ui, ScreenRefs& refs) {
    auto& view = home.AddComponent<HomeView>();
    BuildTopRow(scene, home, ui, view);
    BuildMiddle(scene, home, ui, view);
    BuildBottomRow(scene, home, ui, view);
    BuildProfileNotice(scene, home, ui, refs);
    BuildQuitPanel(scene, home, ui, view);
}

}  // namespace korvex
