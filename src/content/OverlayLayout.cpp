/*
 * Adds the panels that lie over the other screens to a scene whose screens already stand: pause,
 * settings, frame rate, last result and the keyboard focus ring. BuildOverlays makes the view
 * components, and a builder for each lays out the objects and stores handles to them in its view.
 * A press travels from the button's listener through a handle to a method of the view, so it does
 * nothing once the view is gone. Panels are switched off at the end of their builder. PauseView,
 * ResultCard and KeyboardMenus sit on the overlay canvas and stay active while their panels are
 * hidden; SettingsView sits on its own panel.
 */
#include <string>

#include "content/ClickSound.h"
#include "content/GameScene.h"
#include "content/UiBuilder.h"
#include "content/UiPalette.h"
#include "core/scene/Scene.h"
#include "driving/SceneNames.h"
#include "frontend/FrameRateView.h"
#include "frontend/KeyboardMenus.h"
#include "frontend/PauseView.h"
#include "frontend/ResultCard.h"
#include "frontend/SettingsView.h"
#include "match/UIManager.h"

namespace korvex {

using namespace UiBuilder;

namespace {

// At an alpha of 0.62 the shade lets 38% of the picture behind it through, so a running match
// stays visible under the pause panel.
constexpr Color kShade{0, 0, 0, 0.62f};
constexpr Color kCard{0.07f, 0.09f, 0.15f, 0.97f};
constexpr Color kMuted{0.78f, 0.82f, 0.90f, 1};
constexpr Color kRound = UiPalette::kSlate;
constexpr Color kGo = UiPalette::kGreen;
constexpr Color kLeave{0.82f, 0.22f, 0.20f, 1};
constexpr Color kValue = UiPalette::kBlue;
constexpr Color kRing = UiPalette::kGold;

// A button that calls `action` with the click sound.
Button& Action(Scene& scene, SceneObject& parent, const std::string& name, const std::string& label,
               const RectSpec& layout, const Color& color, int size, UIManager& ui,
               std::function<void()> action) {
    Button& b = MakeButton(scene, parent, name, label, layout, color, size);
    // The image is used without a null check, so MakeButton has to put one on the button's own
    // object.
    b.Object().GetComponent<Image>()->cornerRadius = 16;
    // The sound comes first, so a press is heard even if the action finds its view gone. `ui` is
    // captured by reference, unlike the views behind their handles, so the UIManager must outlive
    // every button made here.
    b.AddListener([&ui, action = std::move(action)] {
         ui.PlaySound();
         action();
     }).Detach();
    return b;
}

// Anchored at the middle of its parent with no offset, so it stays centred at any window size.
// Children are placed from the card's edges: a new size moves those anchored to its right or
// bottom.
Image& Card(Scene& scene, SceneObject& parent, const std::string& name, Vec2 size) {
    Image& card = MakeImage(scene, parent, name, At({0.5f, 0.5f}, {0, 0}, size), kCard, true);
    card.cornerRadius = 28;
    card.shadow = true;
    return card;
}

// The box is 520 wide, which leaves 20 on either side in the 560 wide pause card; a narrower card
// needs a title of its own, as the result card has.
Text& Title(Scene& scene, SceneObject& card, const std::string& name, const std::string& text) {
    Text& t = MakeText(scene, card, name, text, At({0.5f, 0}, {0, 52}, {520, 60}), 44,
                       Text::Align::Centre, UiPalette::kGold);
    t.bold = true;
    return t;
}

// The panel is the full-screen shade itself, with the card and the note as its children, so one
// switch hides them all. The view is filled with handles before that switch is thrown.
void BuildPause(Scene& scene, SceneObject& canvas, UIManager& ui, PauseView& view) {
    Image& shade = MakeImage(scene, canvas, "pausePanel", Fill(), kShade);
    SceneObject& panel = shade.Object();
    Image& card = Card(scene, panel, "pausePanel_card", {560, 420});
    Title(scene, card.Object(), "txt_PauseTitle", "PAUSED");
    Handle<PauseView> v(view);
    // The three buttons are 76 high and 92 apart (150, 242, 334), which leaves gaps of 16. A
    // fourth at 426 would fall outside the card's height of 420.
    Button& resume = Action(scene, card.Object(), "btn_Resume", "RESUME",
                            At({0.5f, 0}, {0, 150}, {360, 76}), kGo, 32, ui, [v] {
                                if (PauseView* p = v.Get()) p->Resume();
                            });
    // Each of the pause, settings and result panels marks one button with pressedByBack and one
    // with focusFirst. Here and on the result card it is the same button; the settings split them
    // between BACK and the music minus.
    resume.pressedByBack = true;
    resume.focusFirst = true;
    Button& settings = Action(scene, card.Object(), "btn_PauseSettings", "SETTINGS",
                              At({0.5f, 0}, {0, 242}, {360, 76}), kRound, 32, ui, [v] {
                                  if (PauseView* p = v.Get()) p->OnClickSettings();
                              });
    Button& leave = Action(scene, card.Object(), "btn_LeaveRun", "LEAVE RUN",
                           At({0.5f, 0}, {0, 334}, {360, 76}), kLeave, 32, ui, [v] {
                               if (PauseView* p = v.Get()) p->LeaveRun();
                           });
    // Under the card, over the match that goes on.
    Text& note = MakeText(scene, panel, "txt_PauseNote",
                          "The match goes on: your car keeps driving while this shows, and when "
                          "the window loses the focus.",
                          At({0.5f, 0.5f}, {0, 260}, {640, 60}), 22, Text::Align::Centre);
    note.shadow = true;
    view.pausePanel = Handle<SceneObject>(panel);
    view.btn_Resume = Handle<Button>(resume);
    view.btn_PauseSettings = Handle<Button>(settings);
    view.btn_LeaveRun = Handle<Button>(leave);
    // The label is looked up by the button's name with "Label" added, and neither step is checked
    // for null. Renaming the button means changing this string too.
    view.txt_LeaveRun = Handle<Text>(
        *leave.Object().Xform().Find("btn_LeaveRunLabel")->Object().GetComponent<Text>());
    view.txt_PauseNote = Handle<Text>(note);
    panel.SetActive(false);
}

// One row of the settings: its name on the left, its controls from the middle on.
Text& RowLabel(Scene& scene, SceneObject& card, const std::string& name, const std::string& text,
               float y) {
    // The pivot {0, 0.5} makes `y` the middle of the label, so it lines up with the controls that
    // get the same `y`.
    return MakeText(scene, card, name, text, At({0, 0}, {64, y}, {380, 48}, {0, 0.5f}), 26,
                    Text::Align::Left, kMuted);
}

// A value between a minus and a plus button.
Text& Stepper(Scene& scene, SceneObject& card, const std::string& stem, float y, UIManager& ui,
              std::function<void(int)> step) {
    // Both buttons hold their own copy of `step` and differ only in the sign they pass. Only the
    // row with the stem "Music" takes the first focus, so renaming that stem would leave the
    // settings without a focusFirst button.
    Action(scene, card, "btn_" + stem + "Down", "\u2212", At({0, 0}, {520, y}, {64, 52}), kRound,
           32, ui, [step] { step(-SettingsView::kVolumeStep); })
        .focusFirst = stem == "Music";
    // Starts empty: the text is returned so that the view can keep a handle and write the volume
    // into it.
    Text& value = MakeText(scene, card, "txt_" + stem + "Volume", "",
                           At({0, 0}, {640, y}, {150, 52}), 30, Text::Align::Centre);
    value.bold = true;
    Action(scene, card, "btn_" + stem + "Up", "+", At({0, 0}, {760, y}, {64, 52}), kRound, 32, ui,
           [step] { step(SettingsView::kVolumeStep); });
    return value;
}

// A button whose label shows the setting.
Text& Switch(Scene& scene, SceneObject& card, const std::string& name, float y, float x,
             float width, UIManager& ui, std::function<void()> action) {
    Button& b = Action(scene, card, name, "", At({0, 0}, {x, y}, {width, 52}), kValue, 26, ui,
                       std::move(action));
    // Relies on MakeButton naming the label child after the button. The caller keeps this text,
    // not the button, because the text is what changes with the setting.
    return *b.Object().Xform().Find(name + "Label")->Object().GetComponent<Text>();
}

// Unlike the pause panel, the panel here is the view's own object, made by the caller. It
// therefore gets its layout and shade by hand, and switching it off switches the view's object off
// with it.
void BuildSettings(Scene& scene, SceneObject& canvas, UIManager& ui, SettingsView& view) {
    SceneObject& panel = view.Object();
    panel.AddComponent<RectLayout>(Fill());
    panel.AddComponent<Image>().color = kShade;
    Image& card = Card(scene, panel, "settingsPanel_card", {980, 680});
    SceneObject& c = card.Object();
    // Made before the title and the back button, so that these are drawn over the band and not
    // hidden by it.
    MakeImage(scene, c, "settingsPanel_header", Band(0, 96), UiPalette::kNight, false);
    Title(scene, c, "txt_SettingsTitle", "SETTINGS");
    Handle<SettingsView> v(view);
    Button& back = Action(scene, c, "btn_SettingsBack", "BACK",
                          At({0, 0}, {24, 18}, {150, 60}, {0, 0}), kRound, 26, ui, [v] {
                              if (SettingsView* s = v.Get()) s->Close();
                          });
    back.pressedByBack = true;
    view.btn_SettingsBack = Handle<Button>(back);

    // `y` runs down the card, one kRow per row: volumes at 136 and 192, toggles from 248 to 416,
    // bindings at 472, 528 and 584. It ends at 640 for the bottom line.
    float y = 136;
    constexpr float kRow = 56;
    RowLabel(scene, c, "txt_MusicLabel", "MUSIC", y);
    view.txt_MusicVolume = Handle<Text>(Stepper(scene, c, "Music", y, ui, [v](int step) {
        if (SettingsView* s = v.Get()) s->ChangeMusicVolume(step);
    }));
    y += kRow;
    RowLabel(scene, c, "txt_EffectsLabel", "EFFECTS", y);
    view.txt_EffectsVolume = Handle<Text>(Stepper(scene, c, "Effects", y, ui, [v](int step) {
        if (SettingsView* s = v.Get()) s->ChangeEffectsVolume(step);
    }));
    y += kRow;
    // Pointers to members let one loop build all the toggles: `text` says which handle of the view
    // to fill, `action` which method a press calls. A new toggle needs a line in the table and
    // room for one more row.
    struct Toggle {
        const char* label;
        const char* button;
        Handle<Text> SettingsView::*text;
        void (SettingsView::*action)();
    };
    const Toggle toggles[] = {
        {"WINDOW", "btn_WindowMode", &SettingsView::txt_WindowMode,
         &SettingsView::ToggleWindowMode},
        {"VSYNC", "btn_Vsync", &SettingsView::txt_Vsync, &SettingsView::ToggleVsync},
        {"FRAME RATE (F3)", "btn_FrameRate", &SettingsView::txt_FrameRate,
         &SettingsView::ToggleFrameRate},
        {"GAMEPAD", "btn_Gamepad", &SettingsView::txt_Gamepad, &SettingsView::ToggleGamepad},
    };
    for (const Toggle& t : toggles) {
        RowLabel(scene, c, std::string(t.button) + "_name", t.label, y);
        // Copied out of the table because the listener outlives it: `toggles` is gone when this
        // function returns.
        auto action = t.action;
        view.*t.text = Handle<Text>(Switch(scene, c, t.button, y, 672, 304, ui, [v, action] {
            if (SettingsView* s = v.Get()) (s->*action)();
        }));
        y += kRow;
    }
    // The bindings: two keys a row for steering, one for pause.
    const char* rows[] = {"STEER LEFT", "STEER RIGHT", "PAUSE"};
    // `binding` counts keys, not rows, and is not reset between rows: left has 0 and 1, right 2
    // and 3, pause 4. These numbers index txt_Binding and are passed to ListenForKey, so the order
    // of the rows must match the order of the view's bindings.
    for (std::size_t row = 0, binding = 0; row < 3; ++row) {
        RowLabel(scene, c, SceneNames::Numbered("txt_BindingLabel", static_cast<int>(row)),
                 rows[row], y);
        const std::size_t keys = row < 2 ? 2 : 1;
        for (std::size_t k = 0; k < keys; ++k, ++binding) {
            // Two keys stand at 596 and 748, each 144 wide with a gap of 8. Their middle is 672,
            // where a single key and the toggles stand, so the column stays aligned.
            const float x = keys == 2 ? 596.0f + 152 * static_cast<float>(k) : 672;
            const float width = keys == 2 ? 144 : 304;
            const std::size_t b = binding;
            view.txt_Binding[b] = Handle<Text>(
                Switch(scene, c, SceneNames::Numbered("btn_Binding", static_cast<int>(b)), y, x,
                       width, ui, [v, b] {
                           if (SettingsView* s = v.Get()) s->ListenForKey(b);
                       }));
        }
        y += kRow;
    }
    // Nine rows have left `y` at 640, so this line stands at 648 in a card 680 high. One more row
    // would push it to 704, past the edge: the card has to grow with the rows.
    Action(scene, c, "btn_ResetKeys", "RESET KEYS", At({0, 0}, {220, y + 8}, {280, 56}), kRound, 24,
           ui, [v] {
               if (SettingsView* s = v.Get()) s->ResetKeys();
           });
    Text& message =
        MakeText(scene, c, "txt_SettingsMessage", "", At({0, 0}, {690, y + 8}, {540, 56}), 22,
                 Text::Align::Left, UiPalette::kGold);
    view.txt_SettingsMessage = Handle<Text>(message);
    (void)canvas;
    panel.SetActive(false);
}

// The view sits on the holder and not on the text, so hiding the text object would leave the view
// active. The holder itself is left switched on.
void BuildFrameRate(Scene& scene, SceneObject& canvas) {
    SceneObject& holder = Panel(scene, canvas, "frameRateView", Fill());
    Text& text =
        MakeText(scene, holder, "txt_FrameRate", "", At({0, 1}, {16, -14}, {320, 32}, {0, 1}), 20,
                 Text::Align::BottomLeft, Color{1, 1, 1, 0.9f});
    text.shadow = true;
    holder.AddComponent<FrameRateView>().txt_FrameRate = Handle<Text>(text);
}

// The card is a child of the home screen and so disappears with it, while `result` sits on the
// overlay canvas and keeps its state.
void BuildResultCard(Scene& scene, SceneObject& home, UIManager& ui, ResultCard& result) {
    // On the left of the home screen, clear of the play buttons, so that starting something
    // else is one press away.
    Image& card = MakeImage(scene, home, "resultCard", At({0, 0}, {36, 296}, {364, 312}, {0, 0}),
                            kCard, true);
    card.cornerRadius = 24;
    card.shadow = true;
    SceneObject& c = card.Object();
    Text& title = MakeText(scene, c, "txt_ResultTitle", "", At({0.5f, 0}, {0, 30}, {330, 40}), 28,
                           Text::Align::Centre, UiPalette::kGold);
    title.bold = true;
    for (std::size_t i = 0; i < ResultCard::kRows; ++i) {
        // Rows stand at 74, 110, 146 and 182. The personal best badge begins at 212 (312 - 84 -
        // 16), and a fifth row, at 218, would run into it.
        const float y = 74 + 36 * static_cast<float>(i);
        result.txt_ResultLabel[i] = Handle<Text>(
            MakeText(scene, c, SceneNames::Numbered("txt_ResultLabel", static_cast<int>(i)), "",
                     At({0, 0}, {24, y}, {200, 34}, {0, 0.5f}), 18, Text::Align::Left, kMuted));
        Text& value =
            MakeText(scene, c, SceneNames::Numbered("txt_ResultValue", static_cast<int>(i)), "",
                     At({1, 0}, {-24, y}, {130, 34}, {1, 0.5f}), 24, Text::Align::Right);
        value.bold = true;
        result.txt_ResultValue[i] = Handle<Text>(value);
    }
    Image& best = MakeImage(scene, c, "img_PersonalBest", At({0.5f, 1}, {0, -84}, {280, 32}),
                            UiPalette::kGold, false);
    best.cornerRadius = 20;
    Text& bestText = MakeText(scene, best.Object(), "txt_PersonalBest", "NEW PERSONAL BEST", Fill(),
                              18, Text::Align::Centre, UiPalette::kNight);
    bestText.bold = true;
    Handle<ResultCard> r(result);
    Button& ok = Action(scene, c, "btn_ResultOk", "OK", At({0.5f, 1}, {0, -34}, {150, 48}), kGo, 24,
                        ui, [r] {
                            if (ResultCard* rc = r.Get()) rc->Dismiss();
                        });
    ok.pressedByBack = true;
    ok.focusFirst = true;
    result.resultCard = Handle<SceneObject>(c);
    result.txt_ResultTitle = Handle<Text>(title);
    result.img_PersonalBest = Handle<SceneObject>(best.Object());
    c.SetActive(false);
}

// The ring is four thin bars on a canvas of its own. Its order of 90 puts it above the overlay
// canvas at 50 and below the game-over fade at 100.
void BuildFocusRing(Scene& scene, KeyboardMenus& menus) {
    SceneObject& ringCanvas = scene.CreateObject("focusCanvas");
    ringCanvas.AddComponent<Canvas>().sortOrder = 90;
    const char* names[] = {"focusRing_top", "focusRing_bottom", "focusRing_left",
                           "focusRing_right"};
    // `names` has four entries and is indexed by the size of `ring`, so the two must keep the same
    // length.
    for (std::size_t i = 0; i < menus.ring.size(); ++i) {
        // Size and place are only placeholders. With anchor and pivot both at the top left, a
        // bar's position is its own top left corner.
        Image& bar = MakeImage(scene, ringCanvas, names[i], At({0, 0}, {0, 0}, {1, 1}, {0, 0}),
                               kRing, false);
        bar.cornerRadius = KeyboardMenus::kRingWidth / 2;
        bar.Object().SetActive(false);
        menus.ring[i] = Handle<SceneObject>(bar.Object());
    }
}

}  // namespace

void BuildOverlays(Scene& scene, const ScreenRefs& screens) {
    UIManager* ui = scene.FindComponent<UIManager>(true);
    SceneObject* home = screens.homeView.Get();
    // BuildScreens has to run first: without a UIManager or a home view nothing at all is created,
    // and the game has no overlays.
    if (ui == nullptr || home == nullptr) return;
    // Over every screen, under the game-over fade.
    SceneObject& canvas = scene.CreateObject("overlayCanvas");
    canvas.AddComponent<Canvas>().sortOrder = 50;
    auto& pause = canvas.AddComponent<PauseView>();
    BuildPause(scene, canvas, *ui, pause);
    // Created after the pause panel under the same canvas, so the settings cover it when opened
    // from there.
    SceneObject& settingsObject = scene.CreateObject("settingsPanel", &canvas);
    auto& settings = settingsObject.AddComponent<SettingsView>();
    BuildSettings(scene, canvas, *ui, settings);
    // Linked only now, because the settings did not exist yet when the pause panel was built.
    pause.settings = Handle<SettingsView>(settings);
    BuildFrameRate(scene, canvas);
    auto& menus = canvas.AddComponent<KeyboardMenus>();
    menus.pause = Handle<PauseView>(pause);
    BuildFocusRing(scene, menus);

    auto& result = canvas.AddComponent<ResultCard>();
    // Adds the card as a child of the home screen, so it has to come before the quit panel is
    // moved to the end of those children.
    BuildResultCard(scene, *home, *ui, result);
    // The share and connecting panels are optional: one that is not found is left out of the list
    // instead of being added as an empty handle.
    if (Transform* share = home->Xform().Find("sharePanel"))
        result.dismissedBy.emplace_back(share->Object());
    if (SceneObject* connecting = screens.connectingPanel.Get())
        result.dismissedBy.emplace_back(*connecting);
    result.dismissedBy.emplace_back(settingsObject);

    Handle<SettingsView> open(settings);
    // Found by name among the home screen's children. If the name or the button is missing, the
    // settings can still be reached from the pause panel.
    if (Transform* t = home->Xform().Find("btn_Settings")) {
        if (auto* b = t->Object().GetComponent<Button>())
            b->AddListener([open] {
                 if (SettingsView* s = open.Get()) s->Open();
             }).Detach();
    }
    // The quit panel over everything of the home screen, the result card too.
    if (Transform* quit = home->Xform().Find("quitPanel")) quit->SetAsLastSibling();
}

}  // namespace korvex
