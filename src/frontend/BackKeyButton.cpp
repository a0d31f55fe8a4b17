/*
 * Turns a back key press into a button click, unless the button is missing, disabled or hidden.
 */
#include "frontend/BackKeyButton.h"

#include "core/scene/Scene.h"

namespace korvex {

void BackKeyButton::LateTick() {
    if (!GetScene().GetInput().KeyPressed(Key::Back)) return;
    if (Button* b = button.Get();
        b != nullptr && b->interactable && b->Object().ActiveInHierarchy())
        b->Click();
}

}  // namespace korvex
