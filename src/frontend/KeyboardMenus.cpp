/*
 * Every late tick settles who has the arrow keys, then moves the four bars of the ring to the
 * focused widget or hides them. LateTick works out the ring's outer rectangle in canvas units, and
 * Place cuts it into bars. No position is kept from one tick to the next, so the ring follows a
 * widget that moves.
 */
#include "frontend/KeyboardMenus.h"

#include "core/scene/Scene.h"
#include "core/ui/RectLayout.h"
#include "frontend/PauseView.h"
#include "match/UIManager.h"

namespace korvex {

void KeyboardMenus::OnFirstFrame() {
    LateTick();
}

void KeyboardMenus::LateTick() {
    Scene& scene = GetScene();
    UiSystem& ui = scene.Ui();
    bool arrowsTaken = false;
    if (const UIManager* screens = UIManager::Instance) {
        const UIManager::Screen showing = screens->Showing();
        const PauseView* p = pause.Get();
        const bool paused = p != nullptr && p->IsOpen();
        arrowsTaken =
            showing == UIManager::Screen::Garage ||
            ((showing == UIManager::Screen::Match || showing == UIManager::Screen::Tutorial) &&
             !paused);
    }
    ui.SetArrowNavigation(!arrowsTaken);

    Rect r;
    const Selectable* focus = ui.KeyFocus();
    const bool shown = focus != nullptr && ui.ScreenRectOf(focus->Object(), scene.GetScreen(), r);
    if (!shown) {
        Place(false, {});
        return;
    }
    // Pixels to canvas units, with the ring a little outside the widget.
    const float scale = UiSystem::CanvasScale(scene.GetScreen());
    // At scale 2, a widget 100 pixels wide at x 200 gets a ring 68 units wide at x 91: 9 units
    // stand out on each side.
    const float g = kRingGap + kRingWidth;
    Place(true,
          {r.x / scale - g, r.y / scale - g, r.width / scale + 2 * g, r.height / scale + 2 * g});
}

void KeyboardMenus::Place(bool shown, const Rect& a) {
    // The bars lie inside the rectangle, so the bottom and right ones start one kRingWidth before
    // its far edge.
    const RectSpec spans[4] = {
        RectSpec::At({0, 0}, {a.x, a.y}, {a.width, kRingWidth}, {0, 0}),
        RectSpec::At({0, 0}, {a.x, a.y + a.height - kRingWidth}, {a.width, kRingWidth}, {0, 0}),
        RectSpec::At({0, 0}, {a.x, a.y}, {kRingWidth, a.height}, {0, 0}),
        RectSpec::At({0, 0}, {a.x + a.width - kRingWidth, a.y}, {kRingWidth, a.height}, {0, 0}),
    };
    for (std::size_t i = 0; i < ring.size(); ++i) {
        SceneObject* bar = ring[i].Get();
        if (bar == nullptr) continue;
        bar->SetActive(shown);
        if (!shown) continue;
        if (auto* layout = bar->GetComponent<RectLayout>())
            static_cast<RectSpec&>(*layout) = spans[i];
    }
}

}  // namespace korvex
