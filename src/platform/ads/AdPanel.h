#pragma once

#include <functional>

#include "core/scene/Scene.h"
#include "core/services/AdNetwork.h"
#include "core/ui/Widgets.h"

namespace korvex {

// A window's picture of the advertisement the ad network has on screen: a full-screen panel
// over the game with the advertisement, its countdown and its close button. It is a little
// scene of its own, like the ad SDK's own screen on a phone: while it shows, it takes the
// window's input and the game gets none. The close button (or the back key) closes the
// advertisement through the network.
class AdPanel {
public:
    // `close` presses the network's close button.
    explicit AdPanel(std::function<void()> close);
    AdPanel(const AdPanel&) = delete;
    AdPanel& operator=(const AdPanel&) = delete;

    // Where the window's input goes while an advertisement shows.
    Input& GetInput() { return scene_.GetInput(); }
    // One frame of the panel with the input pumped into it: presses, the close button.
    void Frame(double dt, const Screen& screen);
    // The widgets for `ad`, ready to be drawn.
    void Show(const AdOnScreen& ad);
    const UiSystem& Ui() const { return scene_.Ui(); }

private:
    std::function<void()> close_;
    Scene scene_;
    Text* countdown_ = nullptr;
    Image* progressTrack_ = nullptr;
    Image* progress_ = nullptr;
    Button* closeButton_ = nullptr;
    Text* closeLabel_ = nullptr;
};

}  // namespace korvex
