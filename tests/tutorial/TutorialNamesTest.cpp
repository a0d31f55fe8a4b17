/*
 * Launches the whole game and checks object names in two passes. Before any frame has run, each
 * listed reference of the tutorial view and its car is compared with the name of the object it
 * points to. Then the tutorial is tapped through from the intro to the end panel, and at each
 * sample Repeated must return an empty map, meaning no shown name occurs twice.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "match/GameManager.h"
#include "support/SceneNameChecks.h"
#include "tutorial/TutorialRun.h"

namespace korvex {
namespace {

using testing::Of;
using testing::Repeated;
using testing::TutorialRun;

// The tutorial screen's references are named after their fields, the car's parts as on every
// car, and at each stage the names of the shown objects are their own.
TEST(TutorialNames, FieldsNameTheirObjectsAndShownNamesAreUnique) {
    TutorialRun t;
    TutorialView& v = *t.view;
    // These are raw pointers, read only in the loop below. The car's objects leave the scene when
    // the speed practice ends, so the list must not be used after the stages have run.
    const std::vector<std::pair<const char*, const SceneObject*>> fields{
        {"gameManager", Of(v.gameManager)},
        {"button_intro", Of(v.button_intro)},
        {"button_controls", Of(v.button_controls)},
        {"button_fuel", Of(v.button_fuel)},
        {"button_speedModifier", Of(v.button_speedModifier)},
        {"button_endTutorial", Of(v.button_endTutorial)},
        {"image_background", Of(v.image_background)},
        {"image_blackFade", Of(v.image_blackFade)},
        {"text_intro", Of(v.text_intro)},
        {"text_fuel", Of(v.text_fuel)},
        {"text_speedModifier", Of(v.text_speedModifier)},
        {"text_speedModifier2", Of(v.text_speedModifier2)},
        {"image_speedUp", Of(v.image_speedUp)},
        {"image_speedDown", Of(v.image_speedDown)},
        {"text_tapToContinueIntro", Of(v.text_tapToContinueIntro)},
        {"text_tapToContinueControls", Of(v.text_tapToContinueControls)},
        {"text_tapToContinueFuel", Of(v.text_tapToContinueFuel)},
        {"text_tapToContinueSpeedModifier", Of(v.text_tapToContinueSpeedModifier)},
        {"tutorialProps", Of(v.tutorialProps)},
        {"fuelParent", Of(v.fuelParent)},
        {"speedParent", Of(v.speedParent)},
        {"carBase", Of(v.Car()->carBase)},
        {"chassis", Of(v.Car()->chassis)},
        {"wheel_0", Of(v.Car()->wheels.at(0))},
    };
    for (const auto& [name, object] : fields) {
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->name, name);
    }

    // The intro (with its skip button), each drive and explanation, and the end panel.
    EXPECT_EQ(Repeated(t.scene), (std::map<std::string, int>{}));
    for (const Handle<Button>& panel :
         {v.button_intro, v.button_controls, v.button_fuel, v.button_speedModifier}) {
        SCOPED_TRACE(panel->Object().name);
        t.TapWhenReady(panel);
        // Samples 1.5, 3, 4.5 and 6 s after each tap. Whatever remains of a longer stage passes
        // inside the next TapWhenReady, which runs frames until that panel takes taps.
        for (int i = 0; i < 4; ++i) {
            t.runner.Seconds(1.5);
            EXPECT_EQ(Repeated(t.scene), (std::map<std::string, int>{}));
        }
    }
    // The last sample comes 6 s after the speed tap, while the end panel appears slightly later,
    // so its own button is awaited here.
    t.Until([&] { return v.button_endTutorial->Object().ActiveInHierarchy(); });
    EXPECT_EQ(Repeated(t.scene), (std::map<std::string, int>{}));
}

}  // namespace
}  // namespace korvex
