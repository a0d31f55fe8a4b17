/*
 * Builds the garage's screen as one tree of widgets under the canvas and hands back handles to the
 * parts that other code drives. BuildScreen makes a root panel and three full-size panels in it,
 * and has BuildBrowse, BuildPaint and BuildAds each fill one and store its handles in the same
 * Screen. Nothing here reacts to a press: BuildGarage binds the buttons and passes the handles on.
 * Creation order matters, since later siblings are drawn over earlier ones. The screen is returned
 * switched off.
 */
#include <string>

#include "content/GarageBuilders.h"
#include "content/UiBuilder.h"
#include "content/UiPalette.h"
#include "driving/SceneNames.h"
#include "profile/CarPaint.h"

namespace korvex::GarageBuilders {

namespace {

using namespace UiBuilder;
using SceneNames::Numbered;

constexpr Color kPanel = UiPalette::kNight.WithAlpha(0.78f);
constexpr Color kRound = UiPalette::kSlate.WithAlpha(0.92f);
// The same constant goes to the menu controller as its useButtonColor, so the button starts in the
// colour the controller has for it.
constexpr Color kUse = GarageBuilders::kUseColor;
constexpr Color kPaint = UiPalette::kBlue;
constexpr Color kUnlock{0.96f, 0.62f, 0.10f, 1};
constexpr Color kBack = UiPalette::kGrey;
constexpr Color kCoin = UiPalette::kGold;

// MakeButton with its corners rounded afterwards. A radius of half the height gives round ends: 28
// on the 56-high buttons of the top bar, and 42 turns the 84 by 84 car arrows into circles.
Button& Rounded(Scene& scene, SceneObject& parent, const std::string& name,
                const std::string& label, const RectSpec& layout, const Color& color, int fontSize,
                float radius) {
    Button& b = MakeButton(scene, parent, name, label, layout, color, fontSize);
    b.Object().GetComponent<Image>()->cornerRadius = radius;
    return b;
}

void BuildBrowse(Scene& scene, SceneObject& main, Screen& s) {
    // Both bars come before the widgets that stand on them, as siblings made later are drawn on
    // top.
    MakeImage(scene, main, "garageTopBar", At({0.5f, 0}, {0, 0}, {1280, 92}, {0.5f, 0}), kPanel,
              false);
    MakeImage(scene, main, "garageBottomBar", At({0.5f, 1}, {0, 0}, {1280, 118}, {0.5f, 1}), kPanel,
              false);

    s.btn_Back = Handle<Button>(Rounded(scene, main, "btn_Back", "\u2039 HOME",
                                        At({0, 0}, {24, 18}, {150, 56}, {0, 0}), kBack, 26, 28));
    InputField& name = MakeInputField(scene, main, "txt_PlayerName", "Player",
                                      At({0, 0}, {190, 18}, {240, 56}, {0, 0}), 16);
    name.interactable = false;  // shown here; it is changed on the home screen
    // White leaves the colours as they are, so the field does not look greyed out for being
    // switched off.
    name.disabledTint = Color::White();
    name.Object().GetComponent<Image>()->cornerRadius = 28;
    s.txt_PlayerName = Handle<InputField>(name);

    // One sprite serves both the coin counter here and the price on the unlock button below.
    const TexturePtr coin = CoinSprite();
    s.txt_CoinAmount = Handle<Text>(MakeCoinCounter(scene, main, "garageCoinPanel", "garageCoin",
                                                    At({1, 0}, {-24, 18}, {210, 56}, {1, 0}), coin)
                                        .amount);

    // The category, with the buttons that take the camera a floor down or up.
    Text& category = MakeText(scene, main, "txt_carCategory", "",
                              At({0.5f, 0}, {0, 10}, {300, 50}, {0.5f, 0}), 40);
    category.bold = true;
    s.txt_carCategory = Handle<Text>(category);
    s.txt_CarNumber = Handle<Text>(MakeText(scene, main, "txt_CarNumber", "",
                                            At({0.5f, 0}, {0, 58}, {300, 28}, {0.5f, 0}), 22,
                                            Text::Align::Centre, Color{0.8f, 0.86f, 0.95f, 1}));
    // The title is 300 wide about the centre, so it ends at -150. This button is 56 wide about
    // -180 and reaches from -208 to -152, which leaves 2 units between them; the next button
    // mirrors it. A wider title needs both moved.
    s.btn_PreviousCategory =
        Handle<Button>(Rounded(scene, main, "btn_PreviousCategory", "\u25BC",
                               At({0.5f, 0}, {-180, 18}, {56, 56}, {0.5f, 0}), kRound, 24, 28));
    s.btn_NextCategory =
        Handle<Button>(Rounded(scene, main, "btn_NextCategory", "\u25B2",
                               At({0.5f, 0}, {180, 18}, {56, 56}, {0.5f, 0}), kRound, 24, 28));

    // Along the row.
    s.btn_PreviousCar =
        Handle<Button>(Rounded(scene, main, "btn_PreviousCar", "\u25C0",
                               At({0, 0.5f}, {28, -10}, {84, 84}, {0, 0.5f}), kRound, 34, 42));
    s.btn_NextCar =
        Handle<Button>(Rounded(scene, main, "btn_NextCar", "\u25B6",
                               At({1, 0.5f}, {-28, -10}, {84, 84}, {1, 0.5f}), kRound, 34, 42));

    // The bottom buttons are placed by their centres: this one spans -440 to -220, PAINT -200 to
    // 20 and the unlock button 90 to 430. Its label starts empty and is reached later through
    // txt_UseButton.
    Button& use = Rounded(scene, main, "useButton", "",
                          At({0.5f, 1}, {-330, -24}, {220, 72}, {0.5f, 1}), kUse, 28, 18);
    // The label is a child that MakeButton names after the button with "Label" added. Renaming the
    // button means changing this lookup too.
    s.txt_UseButton =
        Handle<Text>(use.Object().Xform().Find("useButtonLabel")->Object().GetComponent<Text>());
    s.useButton = Handle<Button>(use);
    use.focusFirst = true;
    s.customizeButton =
        Handle<Button>(Rounded(scene, main, "customizeButton", "PAINT",
                               At({0.5f, 1}, {-90, -24}, {220, 72}, {0.5f, 1}), kPaint, 28, 18));

    // The random unlock: its price under the label.
    Button& unlock = Rounded(scene, main, "btn_UnlockCar", "",
                             At({0.5f, 1}, {260, -24}, {340, 72}, {0.5f, 1}), kUnlock, 24, 18);
    SceneObject& u = unlock.Object();
    if (Transform* label = u.Xform().Find("btn_UnlockCarLabel")) {
        // Only the RectSpec part of the layout component is overwritten, so the rest of it stays.
        // On the 72-high button the insets put the label from 4 to 38, which frees the lower half
        // for the price.
        auto* layout = label->Object().GetComponent<RectLayout>();
        *static_cast<RectSpec*>(layout) = Inset(8, 4, 8, 34);
        label->Object().GetComponent<Text>()->text = "UNLOCK RANDOM CAR";
    }
    // With 36 above and 4 below, the price takes the strip from 36 to 68.
    SceneObject& price = Panel(scene, u, "unlockPrice", Inset(8, 36, 8, 4));
    // The coin spans -53 to -27 and the number starts at -16. The number is left-aligned, so it
    // keeps its distance from the coin however many digits it has.
    MakeCoin(scene, price, "unlockPriceCoin", At({0.5f, 0.5f}, {-40, 0}, {26, 26}), coin);
    Text& prize = MakeText(scene, price, "txt_prizeText", "", At({0.5f, 0.5f}, {34, 0}, {100, 30}),
                           26, Text::Align::Left);
    prize.bold = true;
    s.txt_prizeText = Handle<Text>(prize);
    s.btn_UnlockCar = Handle<Button>(unlock);
}

// Fills both preset lists in index order. BuildGarage binds each button with its place in its list
// and joins the lists, colours first, so skipping or reordering an entry here would make a press
// pick the wrong paint.
void BuildPaint(Scene& scene, SceneObject& paint, Screen& s, const std::vector<Color>& colors,
                const std::vector<TexturePtr>& vinyls) {
    Image& back = MakeImage(scene, paint, "paintBackdrop",
                            At({0.5f, 1}, {0, 0}, {1280, 214}, {0.5f, 1}), kPanel);
    SceneObject& panel = back.Object();
    // Made first, so it is drawn under the preset it frames.
    Image& frame = MakeImage(scene, panel, "img_PresetSelected",
                             At({0, 0}, {0, 0}, {10, 10}, {0, 0}), Color::White(), false);
    frame.cornerRadius = 11;
    s.img_PresetSelected = Handle<SceneObject>(frame.Object());
    constexpr int kColumns = 15;
    constexpr float kSwatch = 52, kGap = 8, kRowHeight = 36;
    // Colours stop at kFirstVinyl even if more are given. Presets run in rows of 15, 60 apart
    // across and 44 down: colour 17 is column 2 of row 1, at x 144 and y 58. Three rows end at
    // 138, just above the vinyls at 148; a fourth would start at 146 and run into them.
    for (int i = 0; i < static_cast<int>(colors.size()) && i < CarPaint::kFirstVinyl; ++i) {
        const float x = 24 + (kSwatch + kGap) * static_cast<float>(i % kColumns);
        const float y = 14 + (kRowHeight + kGap) * static_cast<float>(i / kColumns);
        Button& b = MakeButton(scene, panel, Numbered("btn_Color", i), "",
                               At({0, 0}, {x, y}, {kSwatch, kRowHeight}, {0, 0}),
                               colors[static_cast<std::size_t>(i)]);
        b.Object().GetComponent<Image>()->cornerRadius = 8;
        s.colorPresets.emplace_back(b);
    }
    // One row only, 74 apart and 68 wide: vinyl 12 ends at 980, short of the DONE button, which
    // starts at 1036. An empty list makes no buttons.
    for (int v = 0; v < static_cast<int>(vinyls.size()); ++v) {
        const float x = 24 + 74 * static_cast<float>(v);
        Button& b = MakeButton(scene, panel, Numbered("btn_Vinyl", v), "",
                               At({0, 0}, {x, 148}, {68, 52}, {0, 0}), Color::White());
        Image* img = b.Object().GetComponent<Image>();
        // The button was made white so that the vinyl shows in its own colours.
        img->sprite = vinyls[static_cast<std::size_t>(v)];
        img->cornerRadius = 8;
        s.vinylPresets.emplace_back(b);
    }
    s.btn_Done =
        Handle<Button>(Rounded(scene, panel, "btn_Done", "DONE",
                               At({1, 0.5f}, {-24, 0}, {220, 96}, {1, 0.5f}), kUse, 34, 20));
}

void BuildAds(Scene& scene, SceneObject& ads, Screen& s) {
    // The shade fills the screen under the card and dims the panels made before it.
    MakeImage(scene, ads, "adsShade", Fill(), Color{0, 0, 0, 0.6f});
    Image& card = MakeImage(scene, ads, "adsCard", At({0.5f, 0.5f}, {0, 0}, {640, 330}), kPanel);
    card.cornerRadius = 24;
    Text& title = MakeText(scene, card.Object(), "txt_AdsTitle", "NOT ENOUGH COINS",
                           At({0.5f, 0}, {0, 34}, {600, 56}), 40, Text::Align::Centre, kCoin);
    title.bold = true;
    // The 200 is plain text here, so a change to the reward has to be made in this line as well.
    MakeText(scene, card.Object(), "txt_AdsOffer", "Watch a short video to earn 200 coins.",
             At({0.5f, 0}, {0, 112}, {600, 40}), 26);
    // Starts empty; BuildGarage hands it to the AdsManager, if the scene has one.
    s.txt_VideoStatus = Handle<Text>(MakeText(scene, card.Object(), "txt_VideoStatus", "",
                                              At({0.5f, 0}, {0, 160}, {600, 32}), 22));
    s.btn_WatchVideo = Handle<Button>(Rounded(scene, card.Object(), "btn_WatchVideo", "WATCH VIDEO",
                                              At({0.5f, 1}, {-130, -40}, {240, 76}), kUse, 26, 18));
    s.btn_CloseAds = Handle<Button>(Rounded(scene, card.Object(), "btn_CloseAds", "NOT NOW",
                                            At({0.5f, 1}, {130, -40}, {240, 76}), kBack, 26, 18));
}

}  // namespace

// The panels are made from back to front: browse, paint, ads, then the flash. Moving one changes
// what covers what.
Screen BuildScreen(Scene& scene, SceneObject& canvas, const std::vector<Color>& colors,
                   const std::vector<TexturePtr>& vinyls) {
    Screen s;
    SceneObject& screen = Panel(scene, canvas, "allCarPanel", Fill());
    s.allCarPanel = Handle<SceneObject>(screen);

    SceneObject& main = Panel(scene, screen, "mainCustomizePanel", Fill());
    BuildBrowse(scene, main, s);
    s.mainCustomizePanel = Handle<SceneObject>(main);

    SceneObject& paint = Panel(scene, screen, "colorPanel", Fill());
    BuildPaint(scene, paint, s, colors, vinyls);
    s.colorPanel = Handle<SceneObject>(paint);

    SceneObject& ads = Panel(scene, screen, "adsPanel", Fill());
    BuildAds(scene, ads, s);
    s.adsPanel = Handle<SceneObject>(ads);

    // Over everything: it catches touches only while a car is being unlocked.
    s.img_UnlockEffect = Handle<Image>(
        MakeImage(scene, screen, "img_UnlockEffect", Fill(), Color{1, 1, 1, 0}, false));

    // The browse panel is left on, so switching on the root alone shows the garage in its browsing
    // state, with paint and ads still hidden.
    paint.SetActive(false);
    ads.SetActive(false);
    screen.SetActive(false);
    return s;
}

}  // namespace korvex::GarageBuilders
