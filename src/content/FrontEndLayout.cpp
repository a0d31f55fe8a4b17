/*
 * Builds the about page, the help page and the share panel, and wires their buttons. BuildFrontEnd
 * finds the canvas, the home screen and the UIManager, then runs one builder after another. The
 * two pages share Page for their frame and Opens for their home button, and are switched through
 * UIManager::Show. The share panel is instead a child of the home screen and is simply set active.
 * Click handlers reach components through handles they check first, but hold the UIManager by
 * plain reference, so it has to outlive the buttons.
 */
#include <string>

#include "achievements/AchievementView.h"
#include "content/ClickSound.h"
#include "content/GameScene.h"
#include "content/UiBuilder.h"
#include "content/UiPalette.h"
#include "core/scene/Scene.h"
#include "frontend/AboutUsView.h"
#include "frontend/HomeView.h"
#include "frontend/ShareScreenshot.h"
#include "frontend/ShareSheet.h"
#include "frontend/TakeAndShareScreenshot.h"
#include "match/UIManager.h"

namespace korvex {

using namespace UiBuilder;

namespace {

// Nearly opaque: the home screen waits under a page, out of sight.
constexpr Color kBackdrop{0.03f, 0.04f, 0.08f, 0.98f};
constexpr Color kHeader = UiPalette::kNight.WithAlpha(0.85f);
constexpr Color kCard{0.09f, 0.12f, 0.19f, 0.95f};
constexpr Color kBack = UiPalette::kSlate;
constexpr Color kGold = UiPalette::kGold;
constexpr Color kMuted{0.78f, 0.82f, 0.90f, 1};
constexpr Color kShare = UiPalette::kTeal;
constexpr Color kRound = UiPalette::kSlate;

// A full screen of its own over the home screen: backdrop, header with its title and the BACK
// button (pressed by Escape too), which brings the home screen back.
SceneObject& Page(Scene& scene, SceneObject& canvas, const std::string& name,
                  const std::string& title, UIManager& ui) {
    SceneObject& page = Panel(scene, canvas, name, Fill());
    // Later children draw over earlier ones, so the backdrop has to be made first.
    MakeImage(scene, page, name + "_backdrop", Fill(), kBackdrop);
    MakeImage(scene, page, name + "_header", Band(0, 96), kHeader, false);
    Text& heading =
        MakeText(scene, page, name + "_title", title, At({0.5f, 0}, {0, 14}, {640, 68}, {0.5f, 0}),
                 46, Text::Align::Centre, kGold);
    heading.bold = true;
    Button& back = MakeButton(scene, page, "btn_Back", "BACK",
                              At({0, 0}, {24, 18}, {150, 60}, {0, 0}), kBack, 26);
    // Half the button's height of 60, which makes its ends fully round.
    back.Object().GetComponent<Image>()->cornerRadius = 30;
    back.AddListener([&ui] {
            ui.PlaySound();
            ui.Show(UIManager::Screen::Home);
        })
        .Detach();
    back.pressedByBack = true;
    back.focusFirst = true;
    // Hidden from the start so that building it doesn't cover the home screen; the caller goes on
    // adding content to the inactive page.
    page.SetActive(false);
    return page;
}

// A home button that shows `page` over the home screen.
void Opens(SceneObject& home, const char* button, UIManager& ui, UIManager::Screen page) {
    // The button is looked up by its object name. If the name is missing, or the object has no
    // Button, the page still exists but nothing on the home screen leads to it.
    Transform* t = home.Xform().Find(button);
    auto* b = t != nullptr ? t->Object().GetComponent<Button>() : nullptr;
    if (b == nullptr) return;
    // The screen value is copied into the handler because the parameter is gone by the time of a
    // click.
    b->AddListener([&ui, page] { ui.Show(page); }).Detach();
}

// A paragraph of a page and the lines it takes in its column.
struct Paragraph {
    const char* text;
    // Counted by hand, not measured. It alone sets the height of the box, so a longer text, a
    // narrower column or a bigger font needs a new count.
    int lines;
};

// Paragraphs one under the other, each wrapping in its box.
void Paragraphs(Scene& scene, SceneObject& parent, const std::string& stem,
                std::initializer_list<Paragraph> paragraphs, float top) {
    // A two-line paragraph at top 86 is 56 high, so the next one starts at 86 + 56 + 14 = 156.
    constexpr float kLine = 28, kGap = 14;
    int i = 0;
    for (const Paragraph& p : paragraphs) {
        const float height = kLine * static_cast<float>(p.lines);
        MakeText(scene, parent, stem + std::to_string(i++), p.text,
                 At({0, 0}, {28, top}, {504, height}, {0, 0}), 22, Text::Align::TopLeft);
        top += height + kGap;
    }
}

void BuildAbout(Scene& scene, SceneObject& canvas, UIManager& ui, SceneObject& home) {
    SceneObject& page = Page(scene, canvas, "aboutUsView", "ABOUT", ui);
    // Gives the UIManager its handle to the page; the home button wired at the end asks for it by
    // Screen::About.
    ui.aboutUsView = Handle<SceneObject>(page);
    auto& about = page.AddComponent<AboutUsView>();
    Image& card = MakeImage(scene, page, "aboutUsView_card",
                            At({0.5f, 0}, {0, 140}, {900, 460}, {0.5f, 0}), kCard, false);
    card.cornerRadius = 28;
    Text& name = MakeText(scene, card.Object(), "txt_AboutGame", "KORVEX",
                          At({0.5f, 0}, {0, 40}, {800, 90}, {0.5f, 0}), 72, Text::Align::Centre,
                          Color{1.0f, 0.72f, 0.22f, 1});
    name.bold = true;
    MakeText(scene, card.Object(), "txt_AboutLine0",
             "An arena driving game: steer, survive and outlast.",
             At({0.5f, 0}, {0, 150}, {820, 40}, {0.5f, 0}), 26, Text::Align::Centre, kMuted);
    MakeText(scene, card.Object(), "txt_AboutLine1",
             "Follow the game, or tell us what you think of it:",
             At({0.5f, 0}, {0, 196}, {820, 40}, {0.5f, 0}), 26, Text::Align::Centre, kMuted);
    struct Link {
        const char* name;
        const char* label;
        Color color;
        // A pointer to the member function lets one loop wire all three buttons, each to its own
        // link.
        void (AboutUsView::*open)();
    };
    const Link links[] = {
        {"btn_Facebook", "FACEBOOK", Color{0.23f, 0.35f, 0.60f, 1}, &AboutUsView::FacebookUrl},
        {"btn_RateUs", "RATE US", Color{0.96f, 0.46f, 0.10f, 1}, &AboutUsView::RateUsUrl},
        {"btn_Twitter", "TWITTER", Color{0.11f, 0.63f, 0.95f, 1}, &AboutUsView::TwiiterUrl}};
    // The handlers keep this handle rather than a reference, so a click after the view is gone
    // plays the sound and opens nothing.
    Handle<AboutUsView> view(about);
    // The bound is the length of links written out, so adding a link means raising it and
    // respacing the row.
    for (int i = 0; i < 3; ++i) {
        // The buttons sit at -270, 0 and 270; at 240 wide each, that leaves 30 between neighbours.
        Button& b =
            MakeButton(scene, card.Object(), links[i].name, links[i].label,
                       At({0.5f, 1}, {-270.0f + 270.0f * static_cast<float>(i), -90}, {240, 84}),
                       links[i].color, 30);
        b.Object().GetComponent<Image>()->cornerRadius = 20;
        // Copied out of the array, which is local to this function and no longer exists when the
        // button is clicked.
        auto open = links[i].open;
        b.AddListener([view, open, &ui] {
             ui.PlaySound();
             if (AboutUsView* v = view.Get()) (v->*open)();
         }).Detach();
    }
    Opens(home, "btn_About", ui, UIManager::Screen::About);
}

void BuildHelp(Scene& scene, SceneObject& canvas, UIManager& ui, SceneObject& home) {
    SceneObject& page = Page(scene, canvas, "helpPanel", "HOW TO PLAY", ui);
    ui.helpPanel = Handle<SceneObject>(page);
    struct Column {
        const char* name;
        const char* heading;
        // Offset from the middle of the page. Cards 560 wide at -290 and 290 leave a gap of 20.
        float x;
        // Doesn't own its paragraphs: the array behind it lasts as long as columns does. That
        // covers the loop below, but a copy kept after this function returns would dangle.
        std::initializer_list<Paragraph> paragraphs;
    };
    const Column columns[] = {
        {"helpRules",
         "RULES",
         -290,
         {{"Your car drives by itself: you only steer it, left or right.", 2},
          {"It speeds up every two seconds and burns a unit of fuel every second: fuel "
           "canisters fill it up again.",
           3},
          {"Speed-ups make you faster, speed-downs slower. An obstacle block ends the run.", 2},
          {"Online, when two cars meet, the slower one is destroyed and the faster one takes "
           "part of its fuel.",
           3},
          {"Seconds survived, canisters and, online, cars destroyed score points. Online runs "
           "also pay coins and advance achievements.",
           3},
          {"Coins buy new cars in the garage.", 1}}},
        {"helpControls",
         "CONTROLS",
         290,
         {{"Steer: hold the left or right half of the window, or hold Left / A and Right / D "
           "(the settings change the keys).",
           3},
          {"Buttons: click or tap them, or move with the arrows or Tab and press Enter or Space.",
           2},
          {"Lists: drag them, or turn the mouse wheel.", 1},
          {"Escape: back; in a run it pauses, on the home screen it asks whether to quit.", 2},
          {"Gamepad: stick or d-pad steers and moves, A presses, B goes back, Start pauses.", 2},
          {"F11: full screen, and back to a window. F3: the frame rate.", 2}}}};
    // The column's name is the stem for its card, heading and lines, giving names such as
    // helpRules_line0. Two columns with the same name would produce objects with the same names.
    for (const Column& c : columns) {
        Image& card = MakeImage(scene, page, c.name,
                                At({0.5f, 0}, {c.x, 120}, {560, 580}, {0.5f, 0}), kCard, false);
        card.cornerRadius = 24;
        Text& heading =
            MakeText(scene, card.Object(), std::string(c.name) + "_heading", c.heading,
                     At({0, 0}, {28, 20}, {504, 50}, {0, 0}), 32, Text::Align::Left, kGold);
        heading.bold = true;
        // The heading's box ends at 70, so the text starts a little below it. The rules column is
        // the longer one: 14 lines and 5 gaps end at 86 + 392 + 70 = 548, inside the card's 580.
        // Another two-line paragraph would no longer fit.
        Paragraphs(scene, card.Object(), std::string(c.name) + "_line", c.paragraphs, 86);
    }
    Opens(home, "btn_Help", ui, UIManager::Screen::Help);
}

// The notice of the share sheet under the share panel's card: what became of a share.
ShareSheet& BuildShareSheet(Scene& scene, SceneObject& panel, UIManager& ui) {
    Image& card = MakeImage(scene, panel, "shareSheet", At({0.5f, 1}, {0, -78}, {980, 112}),
                            Color{0.07f, 0.09f, 0.15f, 1}, true);
    card.cornerRadius = 20;
    card.shadow = true;
    auto& sheet = card.Object().AddComponent<ShareSheet>();
    // Starts empty; the wide inset keeps the message clear of the two buttons at the right end.
    Text& message = MakeText(scene, card.Object(), "txt_ShareMessage", "", Inset(24, 10, 330, 10),
                             22, Text::Align::Left);
    Button& open = MakeButton(scene, card.Object(), "btn_OpenPicture", "OPEN",
                              At({1, 0.5f}, {-230, 0}, {150, 64}), kShare, 26);
    Button& ok = MakeButton(scene, card.Object(), "btn_ShareOk", "OK",
                            At({1, 0.5f}, {-74, 0}, {110, 64}), kRound, 26);
    Handle<ShareSheet> handle(sheet);
    open.AddListener([handle, &ui] {
            ui.PlaySound();
            if (ShareSheet* s = handle.Get()) s->OnClickOpenPicture();
        })
        .Detach();
    ok.AddListener([handle, &ui] {
          ui.PlaySound();
          if (ShareSheet* s = handle.Get()) s->OnClickClose();
      }).Detach();
    // The sheet works on these two widgets through handles, so they are set here, while the locals
    // that refer to them are still in scope.
    sheet.txt_ShareMessage = Handle<Text>(message);
    sheet.btn_OpenPicture = Handle<SceneObject>(open.Object());
    card.Object().SetActive(false);
    // Returned so that BuildSharePanel can give the same notice to both ways of sharing.
    return sheet;
}

// The share panel over the home screen: the player's best score on a card, to share as a
// picture with a text (SHARE) or as the picture alone (PICTURE ONLY); the buttons stay out of
// the picture.
void BuildSharePanel(Scene& scene, SceneObject& home, UIManager& ui) {
    Image& shade = MakeImage(scene, home, "sharePanel", Fill(), Color{0, 0, 0, 0.55f});
    SceneObject& panel = shade.Object();
    // Both ways of sharing live on the panel object itself: this one takes the picture with a
    // text, the next the picture alone.
    auto& take = panel.AddComponent<TakeAndShareScreenshot>();
    auto& quick = panel.AddComponent<ShareScreenshot>();
    // Between the top bar and the share sheet's notice.
    Image& card = MakeImage(scene, panel, "sharePanel_card", At({0.5f, 0.5f}, {0, 10}, {720, 420}),
                            Color{0.07f, 0.09f, 0.15f, 1}, true);
    card.cornerRadius = 28;
    card.shadow = true;
    Text& title = MakeText(scene, card.Object(), "txt_ShareTitle", "KORVEX",
                           At({0.5f, 0}, {0, 56}, {640, 80}), 64, Text::Align::Centre,
                           Color{1.0f, 0.72f, 0.22f, 1});
    title.bold = true;
    MakeText(scene, card.Object(), "txt_BestScoreLabel", "MY BEST SCORE",
             At({0.5f, 0}, {0, 120}, {640, 40}), 28, Text::Align::Centre, kMuted);
    Text& best = MakeText(scene, card.Object(), "txt_BestScore", "0",
                          At({0.5f, 0}, {0, 198}, {640, 110}), 100, Text::Align::Centre);
    best.bold = true;
    best.bestFit = true;

    // One parent for the three buttons, so a single SetActive takes them all out of the picture.
    SceneObject& buttons =
        Panel(scene, card.Object(), "sharePanel_buttons", At({0.5f, 1}, {0, -70}, {660, 80}));
    // One size for the three labels: the longest fits without shrinking.
    Button& share = MakeButton(scene, buttons, "btn_ShareScreenshot", "SHARE",
                               At({0, 0.5f}, {110, 0}, {212, 76}), kShare, 24);
    share.focusFirst = true;
    // The three buttons stand 220 apart in the 660-wide row and are 212 wide, which leaves 8
    // between them.
    Button& picture = MakeButton(scene, buttons, "btn_SharePicture", "PICTURE ONLY",
                                 At({0.5f, 0.5f}, {0, 0}, {212, 76}), kRound, 24);
    Button& back = MakeButton(scene, buttons, "btn_Back", "BACK",
                              At({1, 0.5f}, {-110, 0}, {212, 76}), kBack, 24);
    back.pressedByBack = true;
    // Shown in the pictures where the buttons are.
    Image& banner =
        MakeImage(scene, card.Object(), "screenShotPanel", At({0.5f, 1}, {0, -70}, {660, 80}),
                  Color{0.13f, 0.17f, 0.27f, 1}, false);
    banner.cornerRadius = 18;
    MakeText(scene, banner.Object(), "txt_ScreenShotPanel", "Can you beat it?  ·  KORVEX", Fill(),
             30, Text::Align::Centre, kGold)
        .bold = true;
    // The banner fills the same box as the button row, so it stays off until a picture is taken.
    banner.Object().SetActive(false);

    ShareSheet& sheet = BuildShareSheet(scene, panel, ui);

    Handle<TakeAndShareScreenshot> takeHandle(take);
    Handle<ShareScreenshot> quickHandle(quick);
    share
        .AddListener([takeHandle, &ui] {
            ui.PlaySound();
            if (TakeAndShareScreenshot* t = takeHandle.Get()) t->ShareScreenshotWithText();
        })
        .Detach();
    picture
        .AddListener([quickHandle, &ui] {
            ui.PlaySound();
            if (ShareScreenshot* q = quickHandle.Get()) q->ShareButton();
        })
        .Detach();
    // BACK goes through the sharing component instead of UIManager::Show, because this panel is
    // not one of the manager's pages.
    back.AddListener([takeHandle, &ui] {
            ui.PlaySound();
            if (TakeAndShareScreenshot* t = takeHandle.Get()) t->GoBackToHome();
        })
        .Detach();

    // Handles, not references: the two callbacks below are stored in the component and run long
    // after these locals are gone.
    Handle<SceneObject> row(buttons), bannerHandle(banner.Object());
    take.txt_BestScore = Handle<Text>(best);
    take.shareSheet = Handle<ShareSheet>(sheet);
    take.shareText = "Can you beat my best score in Korvex?";
    // Clears the buttons and puts the banner in their place before the picture is taken.
    take.OnFrameBeforeScreenshot.push_back([row, bannerHandle] {
        if (SceneObject* r = row.Get()) r->SetActive(false);
        if (SceneObject* b = bannerHandle.Get()) b->SetActive(true);
    });
    // Has to undo exactly what the callback above did. If the row were not switched on again, the
    // panel would be left without its BACK button.
    take.OnFrameAfterScreenshot.push_back([row, bannerHandle] {
        if (SceneObject* b = bannerHandle.Get()) b->SetActive(false);
        if (SceneObject* r = row.Get()) r->SetActive(true);
    });
    // This component gets only the banner, not the row. The banner is opaque, made after the row
    // and has the same box, so when shown it draws over the buttons.
    quick.screenShotPanel = Handle<SceneObject>(banner.Object());
    quick.shareSheet = Handle<ShareSheet>(sheet);
    // Hidden only once everything is wired; the home button below is what brings it up.
    panel.SetActive(false);

    // Without a btn_Share on the home screen, the panel is still built but has no button to open
    // it.
    if (Transform* t = home.Xform().Find("btn_Share")) {
        if (auto* open = t->Object().GetComponent<Button>()) {
            Handle<SceneObject> handle(panel);
            open->AddListener([handle] {
                    if (SceneObject* p = handle.Get()) p->SetActive(true);
                })
                .Detach();
        }
    }
}

}  // namespace

void BuildFrontEnd(Scene& scene, const ScreenRefs& screens) {
    SceneObject* canvas = screens.canvas.Get();
    SceneObject* home = screens.homeView.Get();
    UIManager* ui = scene.FindComponent<UIManager>(true);
    // All three are needed by the builders, so if one is missing nothing is built at all.
    if (canvas == nullptr || home == nullptr || ui == nullptr) return;
    if (auto* view = home->GetComponent<HomeView>()) {
        // BuildGameScene runs BuildAchievements before this, so the view can be found by now. If
        // there is none, the home view's handle is left as it was.
        if (auto* achievements = scene.FindComponent<AchievementView>(true))
            view->achievementView = Handle<AchievementView>(*achievements);
    }
    BuildAbout(scene, *canvas, *ui, *home);
    BuildHelp(scene, *canvas, *ui, *home);
    BuildSharePanel(scene, *home, *ui);
    // The quit panel over everything.
    if (auto* view = home->GetComponent<HomeView>()) {
        // Has to follow BuildSharePanel, which adds its panel after the home screen's existing
        // children and would otherwise lie above this one.
        if (SceneObject* quit = view->quitPanel.Get()) quit->Xform().SetAsLastSibling();
    }
}

}  // namespace korvex
