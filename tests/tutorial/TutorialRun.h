#pragma once

// A first launch of the whole game with its tutorial, driven through the engine's frame loop.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "support/GameLaunch.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialView.h"

namespace korvex::testing {

// A first launch of the whole game, at 64 frames a second so that every stage time is a whole
// number of frames.
class TutorialRun {
public:
    static constexpr double kDt = 1.0 / 64;

    TutorialRun()
        : files_(std::make_shared<PosixFileStore>(test::FreshDataDir())),
          scene(SceneConfig{files_, 7}) {
        BuildGameScene(scene);
        view = scene.FindComponent<TutorialView>();
        originalPos = view != nullptr && view->Car() != nullptr ? view->Car()->originalPos : Vec3{};
    }

    double Now() const { return scene.GetTime().time; }
    TutorialController* Car() const { return view->Car(); }
    bool Driving() const { return Car() != nullptr && Car()->IsEnabled(); }
    float Overlay() const { return view->image_blackFade->color.a; }
    bool Shown(const char* name) const {
        const SceneObject* o = scene.Find(name);
        return o != nullptr;
    }
    static bool Interactable(const Handle<Button>& b) { return b && b->interactable; }

    // Runs frames until `done` holds after one; the time of that frame.
    double Until(const std::function<bool()>& done, double limit = 30) {
        const double end = Now() + limit;
        while (Now() < end) {
            runner.Frames(1);
            if (done()) return Now();
        }
        ADD_FAILURE() << "not reached within " << limit << " s";
        return -1;
    }
    void RunTo(double time) { runner.Seconds(time - Now()); }

    // A tap on a panel like a finger; the time of the frame that takes it.
    double Tap(const Handle<Button>& button) {
        const auto clicked = runner.Click(button->Object());
        EXPECT_TRUE(clicked) << (clicked ? "" : clicked.error());
        return Now();
    }
    // Taps a panel as soon as it takes taps.
    double TapWhenReady(const Handle<Button>& button) {
        if (!Interactable(button)) Until([&] { return Interactable(button); });
        return Tap(button);
    }

    // Through the stages up to the tap that starts `stage` (1 intro .. 5 speed practice).
    double TapThrough(int stage) {
        const Handle<Button> taps[] = {view->button_intro, view->button_controls, view->button_fuel,
                                       view->button_speedModifier};
        double at = 0;
        for (int i = 0; i < stage && i < 4; ++i)
            at = TapWhenReady(taps[i]);
        return at;
    }

private:
    std::shared_ptr<PosixFileStore> files_;

public:
    Scene scene;
    RunningSceneScope running{scene};
    HeadlessRunner runner{scene, kDt};
    TutorialView* view = nullptr;
    Vec3 originalPos;
};

}  // namespace korvex::testing
