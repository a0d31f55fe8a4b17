/*
 * Builds everything the tutorial shows: a view component on the tutorial screen, a tap-anywhere
 * panel for each stage, the pickups to practise on and the template of the practice car.
 * BuildTutorial looks up the scene's parts, adds the view and hands it to one builder per panel,
 * which creates the widgets and stores in the view handles to those it needs later. Taps run the
 * other way: a panel's button plays the click and calls the view's handler for that stage.
 * Creation order decides what lies over what, so the background is made first and the black fade
 * last.
 */
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "content/MatchBuilders.h"
#include "content/TutorialPictures.h"
#include "content/UiBuilder.h"
#include "content/UiPalette.h"
#include "core/scene/Scene.h"
#include "driving/CarRules.h"
#include "driving/SceneNames.h"
#include "match/GameManager.h"
#include "match/UIManager.h"
#include "profile/StaticItems.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialObjects.h"
#include "tutorial/TutorialView.h"

namespace korvex {

using namespace UiBuilder;

namespace {

constexpr Color kCard{0.06f, 0.08f, 0.14f, 0.9f};
constexpr Color kTitle{1.0f, 0.72f, 0.22f, 1};
constexpr Color kBody{0.9f, 0.93f, 1.0f, 1};
constexpr Color kHint{1, 1, 1, 1};
constexpr Color kSkip = UiPalette::kSlate.WithAlpha(0.92f);
constexpr Color kGo = UiPalette::kOrange;
// Black at zero alpha: it hides a panel's touch area, and raising the alpha alone turns the fade
// image black.
constexpr Color kClear{0, 0, 0, 0};

// The tutorial drives car 0 of the garage, the one a new player owns.
constexpr int kTutorialCarIndex = 0;

// The panels' widgets that fade in start transparent.
template <class W>
W& Unseen(W& widget) {
    // Only the alpha drops to 0. Red, green and blue stay, so raising the alpha again brings back
    // the widget's own colour. The same reference is returned, which lets a caller wrap a helper's
    // result on its way into a Handle.
    widget.color = widget.color.WithAlpha(0);
    return widget;
}

// A stage's panel: the whole screen is its button, so a tap anywhere continues. It shows only what
// is drawn on it; a locked panel is not greyed.
Button& StagePanel(Scene& scene, SceneObject& screen, const std::string& name, UIManager& ui,
                   std::function<void()> onTap) {
    // Fully transparent, but it keeps MakeImage's default of catching touches, which the button on
    // the same object depends on. Images laid over the panel need touches off, as in Card and
    // Picture, or they would take the tap meant for it.
    Image& area = MakeImage(scene, screen, name, Fill(), kClear);
    auto& button = area.Object().AddComponent<Button>();
    button.disabledTint = Color::White();
    button.pressedTint = Color::White();
    // The listener owns its copy of onTap but only refers to ui and, through onTap, to the view.
    // Both must stay alive for as long as the button can be tapped. The click sound starts before
    // the handler runs.
    button
        .AddListener([&ui, onTap = std::move(onTap)] {
            ui.PlaySound();
            onTap();
        })
        .Detach();
    return button;
}

Image& Card(Scene& scene, SceneObject& panel, const std::string& name, const RectSpec& layout) {
    Image& card = MakeImage(scene, panel, name, layout, kCard, false);
    card.cornerRadius = 28;
    card.shadow = true;
    return card;
}

// Anchor and pivot both sit at the middle of a top edge, so top is the distance from the card's
// top to the line's top. With top 44 the 64-unit line covers 44 to 108; the intro's body text then
// starts at 124.
Text& Title(Scene& scene, SceneObject& card, const std::string& name, const std::string& text,
            float top) {
    Text& t = MakeText(scene, card, name, text, At({0.5f, 0}, {0, top}, {820, 64}, {0.5f, 0}), 50,
                       Text::Align::Centre, kTitle);
    t.bold = true;
    return t;
}

Text& Body(Scene& scene, SceneObject& parent, const std::string& name, const std::string& text,
           const RectSpec& layout, Text::Align align = Text::Align::Centre) {
    return MakeText(scene, parent, name, text, layout, 29, align, kBody);
}

// The pulsing "tap" line near the bottom of a panel; it grows about its centre.
Text& TapHint(Scene& scene, SceneObject& panel, const std::string& name, const std::string& text) {
    Text& t = MakeText(scene, panel, name, text, At({0.5f, 1}, {0, -64}, {640, 56}), 32,
                       Text::Align::Centre, kHint);
    t.bold = true;
    return Unseen(t);
}

Image& Picture(Scene& scene, SceneObject& parent, const std::string& name, TexturePtr sprite,
               const RectSpec& layout) {
    // White keeps the sprite's own colours. Touches are off so that a tap on the picture continues
    // just like a tap beside it.
    Image& img = MakeImage(scene, parent, name, layout, Color::White(), false);
    img.sprite = std::move(sprite);
    img.preserveAspect = true;
    return img;
}

// The one panel that is left active when built. The lambdas capture view by reference, which binds
// to the component itself and not to this function's parameter, so they remain valid after the
// return while the view lives.
void BuildIntro(Scene& scene, SceneObject& screen, TutorialView& view, UIManager& ui) {
    Button& panel =
        StagePanel(scene, screen, "button_intro", ui, [&view] { view.OnIntroButtonClicked(); });
    SceneObject& p = panel.Object();
    Image& card = Card(scene, p, "introCard", At({0.5f, 0.5f}, {0, -30}, {920, 330}));
    Title(scene, card.Object(), "text_introTitle", "Welcome to Korvex", 44);
    // The text box runs from 124 to 294 in a card 330 high, which leaves 36 units below it. Longer
    // wording needs a taller box and card.
    view.text_intro = Handle<Text>(Unseen(Body(
        scene, card.Object(), "text_intro",
        "Your car drives by itself and keeps getting faster. You steer it: collect fuel, grab "
        "speed-ups and stay clear of blocks, walls and faster cars. Let's take a quick test drive!",
        At({0.5f, 0}, {0, 124}, {860, 170}, {0.5f, 0}))));
    view.text_tapToContinueIntro =
        Handle<Text>(TapHint(scene, p, "text_tapToContinueIntro", "Tap to continue"));

    // Players who know the game can leave at once, from the first screen.
    Button& skip = MakeButton(scene, p, "button_endTutorial", "SKIP TUTORIAL",
                              At({1, 0}, {-24, 24}, {240, 56}, {1, 0}), kSkip, 22);
    // MakeButton puts its Image on the button's own object, so this lookup finds it. A radius of
    // half the 56-unit height replaces the default 18 and rounds the ends fully.
    skip.Object().GetComponent<Image>()->cornerRadius = 28;
    // Calls the same handler as the closing panel, so skipping and finishing take one path. The
    // sound is played here because this button does not come from StagePanel.
    skip.AddListener([&view, &ui] {
            ui.PlaySound();
            view.OnEndTutorialButtonClicked();
        })
        .Detach();
    view.button_intro = Handle<Button>(panel);
}

// The two halves of the screen, each with its arrow, over the stopped car.
void BuildSteeringZones(Scene& scene, SceneObject& panel) {
    struct Half {
        const char* name;
        Vec2 anchorMin, anchorMax;
        bool right;
        const char* label;
    };
    const Half halves[] = {{"controlsLeftZone", {0, 0}, {0.5f, 1}, false, "HOLD TO TURN LEFT"},
                           {"controlsRightZone", {0.5f, 0}, {1, 1}, true, "HOLD TO TURN RIGHT"}};
    for (const Half& h : halves) {
        // The outer margins are 24 and the inner ones 12, so the gap between the zones is also 24.
        // The top inset of 196 clears the controls card, which ends at 20 + 160 = 180, and the
        // bottom inset of 140 clears the tap hint. Touches are off: the zones illustrate the
        // steering, and a tap on them still goes to the panel's button.
        Image& zone = MakeImage(
            scene, panel, h.name,
            Span(h.anchorMin, h.anchorMax, h.right ? 12 : 24, 196, h.right ? 24 : 12, 140),
            Color{1, 1, 1, 0.1f}, false);
        zone.cornerRadius = 24;
        const std::string stem = h.name;
        // Anchor and pivot share the zone's outer edge, so the sign of the offset must flip with
        // the side: +40 moves the left arrow inwards from the left edge, -40 moves the right arrow
        // inwards from the right edge. The label does the same from the bottom corners.
        Picture(scene, zone.Object(), SceneNames::Part(stem, "arrow"),
                TutorialPictures::SteerArrow(h.right),
                At({h.right ? 1.0f : 0.0f, 0.5f}, {h.right ? -40.0f : 40.0f, -20}, {150, 150},
                   {h.right ? 1.0f : 0.0f, 0.5f}));
        Text& label = MakeText(scene, zone.Object(), SceneNames::Part(stem, "label"), h.label,
                               At({h.right ? 1.0f : 0.0f, 1}, {h.right ? -28.0f : 28.0f, -24},
                                  {420, 40}, {h.right ? 1.0f : 0.0f, 1}),
                               26, h.right ? Text::Align::Right : Text::Align::Left);
        label.bold = true;
    }
}

void BuildControls(Scene& scene, SceneObject& screen, TutorialView& view, UIManager& ui) {
    Button& panel = StagePanel(scene, screen, "button_controls", ui,
                               [&view] { view.OnControlsButtonClicked(); });
    SceneObject& p = panel.Object();
    BuildSteeringZones(scene, p);
    Image& card = Card(scene, p, "controlsCard", At({0.5f, 0}, {0, 20}, {960, 160}, {0.5f, 0}));
    Title(scene, card.Object(), "text_controlsTitle", "Steering", 14);
    Body(scene, card.Object(), "text_controls",
         "Hold the left or right half of the screen to turn; let go to drive straight on. "
         "On a keyboard: Left or A, Right or D.",
         At({0.5f, 0}, {0, 80}, {900, 72}, {0.5f, 0}));
    view.text_tapToContinueControls = Handle<Text>(
        TapHint(scene, p, "text_tapToContinueControls", "Tap to try it for 10 seconds"));
    // Switched off as a whole after its children are made. The view reaches the panel again
    // through the button_controls handle.
    p.SetActive(false);
    view.button_controls = Handle<Button>(panel);
}

void BuildFuel(Scene& scene, SceneObject& screen, TutorialView& view, UIManager& ui) {
    Button& panel =
        StagePanel(scene, screen, "button_fuel", ui, [&view] { view.OnFuelButtonClicked(); });
    SceneObject& p = panel.Object();
    Image& card = Card(scene, p, "fuelCard", At({0.5f, 0.5f}, {0, -40}, {920, 400}));
    Title(scene, card.Object(), "text_fuelTitle", "Fuel", 40);
    Picture(scene, card.Object(), "image_fuelCanister", TutorialPictures::FuelCanister(),
            At({0, 0}, {56, 130}, {200, 200}, {0, 0}));
    // Both anchors lie on the card's top edge, so the height comes from the insets alone: -(120 -
    // 360) = 240, from 120 down to 360. The width follows the card: 920 - 290 - 48 = 582. The left
    // inset of 290 clears the canister, whose box ends at 56 + 200 = 256.
    view.text_fuel = Handle<Text>(Unseen(Body(
        scene, card.Object(), "text_fuel",
        "Your car burns fuel as it drives. Pick up the red canisters to fill the tank: when it "
        "runs dry, the run is over. Here the tank never empties, so collect as many as you like.",
        Span({0, 0}, {1, 0}, 290, 120, 48, -360), Text::Align::Left)));
    view.text_tapToContinueFuel =
        Handle<Text>(TapHint(scene, p, "text_tapToContinueFuel", "Tap to collect some fuel"));
    p.SetActive(false);
    view.button_fuel = Handle<Button>(panel);
}

// Two rows, each a picture with its text, and a separate handle for every one of the four so that
// they can appear at different times. The insets 118 and -238 make the first text 120 high, like
// its picture. That row ends at 238, 24 units above the second, which starts at 262.
void BuildSpeed(Scene& scene, SceneObject& screen, TutorialView& view, UIManager& ui) {
    Button& panel = StagePanel(scene, screen, "button_speedModifier", ui,
                               [&view] { view.OnSpeedModifierButtonClicked(); });
    SceneObject& p = panel.Object();
    Image& card = Card(scene, p, "speedCard", At({0.5f, 0.5f}, {0, -40}, {920, 420}));
    Title(scene, card.Object(), "text_speedTitle", "Speed", 36);
    view.image_speedUp = Handle<Image>(
        Unseen(Picture(scene, card.Object(), "image_speedUp", TutorialPictures::SpeedPickup(true),
                       At({0, 0}, {70, 118}, {120, 120}, {0, 0}))));
    view.text_speedModifier = Handle<Text>(Unseen(
        Body(scene, card.Object(), "text_speedModifier",
             "Green arrows make you faster. Online, when two cars crash, the faster one wins.",
             Span({0, 0}, {1, 0}, 230, 118, 48, -238), Text::Align::Left)));
    view.image_speedDown = Handle<Image>(Unseen(
        Picture(scene, card.Object(), "image_speedDown", TutorialPictures::SpeedPickup(false),
                At({0, 0}, {70, 262}, {120, 120}, {0, 0}))));
    view.text_speedModifier2 = Handle<Text>(Unseen(
        Body(scene, card.Object(), "text_speedModifier2",
             "Red arrows slow you down, so tight turns get easier. Your car also speeds up by "
             "itself as time goes on.",
             Span({0, 0}, {1, 0}, 230, 262, 48, -382), Text::Align::Left)));
    view.text_tapToContinueSpeedModifier =
        Handle<Text>(TapHint(scene, p, "text_tapToContinueSpeedModifier", "Tap to try the arrows"));
    p.SetActive(false);
    view.button_speedModifier = Handle<Button>(panel);
}

// Nothing in this panel starts transparent and it has no tap hint, so the view receives the
// panel's handle alone.
void BuildEnd(Scene& scene, SceneObject& screen, TutorialView& view, UIManager& ui) {
    Button& panel = StagePanel(scene, screen, "button_endTutorial", ui,
                               [&view] { view.OnEndTutorialButtonClicked(); });
    SceneObject& p = panel.Object();
    Image& card = Card(scene, p, "endCard", At({0.5f, 0.5f}, {0, 0}, {920, 440}));
    Title(scene, card.Object(), "text_endTitle", "You're ready!", 44);
    Body(scene, card.Object(), "text_end",
         "Survive as long as you can: every second and every canister adds to your score. Play "
         "solo to practise, or online against up to 40 players and their bots.",
         At({0.5f, 0}, {0, 130}, {820, 150}, {0.5f, 0}));
    // Looks like a button but is a plain image with touches off; the tap goes to the panel behind
    // it. Its bottom edge is 52 above the card's, so it covers 300 to 388 of the card's 440 units,
    // 20 below the text that ends at 280.
    Image& go = MakeImage(scene, card.Object(), "image_letsDrive",
                          At({0.5f, 1}, {0, -52}, {360, 88}, {0.5f, 1}), kGo, false);
    go.cornerRadius = 22;
    go.shadow = true;
    Text& goLabel = MakeText(scene, go.Object(), "text_letsDrive", "LET'S DRIVE", Fill(4), 36);
    goLabel.bold = true;
    p.SetActive(false);
    // The intro's skip button has the same object name, so use this handle rather than the name to
    // reach the closing panel.
    view.button_endTutorial = Handle<Button>(panel);
}

// The props: fuel canisters along the car's way for the fuel practice, speed pickups in three
// lanes for the speed practice (speed-ups in the middle and on the left, speed-downs on the
// right). Each group's origin goes to the car's start, the car facing +z; nothing lies within
// reach of the standing car.
void BuildProps(Scene& scene, SceneObject& world, TutorialView& view) {
    SceneObject& props = scene.CreateObject("tutorialProps", &world);
    SceneObject& fuel = scene.CreateObject("fuelParent", &props);
    SceneObject& speed = scene.CreateObject("speedParent", &props);
    const auto looks = MatchBuilders::MakePickupLooks();
    // The groups stand at the car's height; the props keep the arena pickups' height.
    const float y = -0.1f;
    // x and z are local to the group, so moving the group's origin moves its whole course.
    auto add = [&](SceneObject& group, const std::string& name, const std::string& tag, float x,
                   float z) {
        SceneObject& prop = scene.CreateObject(name, &group);
        prop.Xform().SetLocalPosition({x, y, z});
        MatchBuilders::DressPickup(prop, tag, *looks);
        prop.AddComponent<TutorialObjects>();
    };
    // Pairs of x and z, nearest first. The first two lie straight ahead; later ones shift up to 6
    // units aside, and the two at z 55 lie side by side.
    const float canisters[][2] = {{0, 14},  {0, 22}, {-4, 31}, {4, 38},  {0, 46},
                                  {-6, 55}, {6, 55}, {0, 64},  {-3, 74}, {3, 84}};
    int i = 0;
    for (const auto& c : canisters)
        add(fuel, SceneNames::Numbered("tutorialFuel", i++), CarRules::kFuelTag, c[0], c[1]);
    // The tag is a pointer to the CarRules constant itself, because the loop tells up from down by
    // comparing addresses. A lane pointing at a copy with equal text would be named as a
    // speed-down.
    struct Lane {
        float x;
        const std::string* tag;
        float first;
    };
    const Lane lanes[] = {{0, &CarRules::kSpeedIncreaseTag, 14},
                          {-5, &CarRules::kSpeedIncreaseTag, 26},
                          {5, &CarRules::kSpeedDecreaseTag, 26}};
    int ups = 0, downs = 0;
    for (const Lane& lane : lanes) {
        // Three pickups per lane, 22 units apart: z 14, 36 and 58 in the middle, 26, 48 and 70 at
        // the sides. The counters run on across lanes, which keeps names distinct: speed-ups 0 to
        // 5, speed-downs 0 to 2.
        for (int k = 0; k < 3; ++k) {
            const bool up = lane.tag == &CarRules::kSpeedIncreaseTag;
            add(speed,
                up ? SceneNames::Numbered("tutorialSpeedUp", ups++)
                   : SceneNames::Numbered("tutorialSpeedDown", downs++),
                *lane.tag, lane.x, lane.first + 22.0f * static_cast<float>(k));
        }
    }
    // Only the common root is switched off here. The view gets handles to the root and both
    // groups, so it can handle fuel and speed separately.
    props.SetActive(false);
    view.tutorialProps = Handle<SceneObject>(props);
    view.fuelParent = Handle<SceneObject>(fuel);
    view.speedParent = Handle<SceneObject>(speed);
}

Template TutorialCarTemplate(const Scene& scene) {
    // Without StaticItems the list is empty and the index test below yields a null body material,
    // since 0 < 0 is false. The same test keeps a larger kTutorialCarIndex from reading past the
    // end of the list.
    const auto* items = scene.FindComponent<StaticItems>(true);
    const std::vector<MaterialPtr> bodies =
        items != nullptr ? items->AllBodyMaterials() : std::vector<MaterialPtr>{};
    MaterialPtr body = kTutorialCarIndex < static_cast<int>(bodies.size())
                           ? bodies[static_cast<std::size_t>(kTutorialCarIndex)]
                           : nullptr;
    Template explosion = MatchBuilders::ExplosionTemplate();
    // The callback turns a built car into the tutorial's: it adds the controller and connects the
    // rig's parts. The rig is its own copy, so the wheels can be moved out. The explosion is
    // captured by value because the callback must still work after this function has returned.
    return MatchBuilders::CarTemplate(kTutorialCarIndex, "TutorialCar", body,
                                      [explosion](SceneObject& root, MatchBuilders::CarRig rig) {
                                          auto& car = root.AddComponent<TutorialController>();
                                          car.carBase = rig.carBase;
                                          car.chassis = rig.chassis;
                                          car.wheels = std::move(rig.wheels);
                                          car.carExplode = explosion;
                                      });
}

}  // namespace

void BuildTutorial(Scene& scene, const ScreenRefs& screens) {
    SceneObject* screen = screens.tutorialScreen.Get();
    SceneObject* world = screens.tutorialUI.Get();
    auto* ui = scene.FindComponent<UIManager>(true);
    // These checks come before the first change to the scene, so when one of the three is absent
    // nothing is half built.
    if (screen == nullptr || world == nullptr || ui == nullptr) return;

    // Has to exist before the panels, because their listeners keep a reference to it.
    auto& view = screen->AddComponent<TutorialView>();
    view.tutorialCar = TutorialCarTemplate(scene);
    view.gameManager = Handle<GameManager>(scene.FindComponent<GameManager>(true));

    Image& background =
        MakeImage(scene, *screen, "image_background", Fill(), Color::White(), false);
    background.sprite = TutorialPictures::Backdrop();
    view.image_background = Handle<Image>(background);

    BuildIntro(scene, *screen, view, *ui);
    BuildControls(scene, *screen, view, *ui);
    BuildFuel(scene, *screen, view, *ui);
    BuildSpeed(scene, *screen, view, *ui);
    BuildEnd(scene, *screen, view, *ui);
    // Over every panel and the heads-up display; touches go through it.
    view.image_blackFade =
        Handle<Image>(MakeImage(scene, *screen, "image_blackFade", Fill(), kClear, false));

    BuildProps(scene, *world, view);
}

}  // namespace korvex
