#pragma once

#include <functional>

#include "core/scene/Scene.h"
#include "core/services/AdNetwork.h"
#include "core/ui/Widgets.h"

namespace korvex {

// A window's picture of the advertisement the ad network has on screen: a full-screen panel
// over the game with the advertisement, its countdown, its VISIT button (to the advertiser's
// page: the way out of the game through the advertisement) and its close button. It is a little
// scene of its own, like the ad SDK's own screen on a phone: while it shows, it takes the
// window's input and the game gets none. The close button (or the back key) closes the
// advertisement through the network; a video closed before its reward asks first.
class AdPanel {
public:
    // `close` presses the network's close button, `visit` the advertisement's own.
    AdPanel(std::function<void()> close, std::function<void()> visit);
    AdPanel(const AdPanel&) = delete;
    AdPanel& operator=(const AdPanel&) = delete;

    // Where the window's input goes while an advertisement shows.
    Input& GetInput() { return scene_.GetInput(); }
    // One frame of the panel with the input pumped into it: presses, the close button.
    void Frame(double dt, const Screen& screen);
    // The widgets for `ad`, ready to be drawn.
    void Show(const AdOnScreen& ad);
    const UiSystem& Ui() const { return scene_.Ui(); }

    // The question before a video's reward is given up shows.
    bool Asking() const;

private:
    // The close button or the back key: a video without its reward asks first.
    void OnClose();
    void Ask(bool shown);

    std::function<void()> close_;
    std::function<void()> visit_;
    Scene scene_;
    AdOnScreen shown_;
    SceneObject* question_ = nullptr;
    Text* countdown_ = nullptr;
    Image* progressTrack_ = nullptr;
    Image* progress_ = nullptr;
    Button* closeButton_ = nullptr;
    Text* closeLabel_ = nullptr;
};

}  // namespace korvex
