#pragma once

#include "core/ui/Widgets.h"
#include "match/UIManager.h"

namespace korvex {

// Adds the click sound to a button; every button of the screens plays it. The screens and their
// manager live as long as the scene, so their wiring keeps no tokens.
inline Button& WithClick(Button& button, UIManager& ui) {
    button.AddListener([&ui] { ui.PlaySound(); }).Detach();
    return button;
}

}  // namespace korvex
