#include <functional>

#include "arena/GridManager.h"
#include "content/GameScene.h"
#include "content/MatchBuilders.h"
#include "core/network/NetworkView.h"
#include "core/scene/Scene.h"
#include "match/UIManager.h"
#include "online/NetworkManager.h"

namespace korvex {

namespace {

// The scene view of the connection manager: the same on every game.
constexpr int kNetworkManagerViewId = 1;

void OnClick(Button* button, std::function<void()> action) {
    if (button != nullptr) button->AddListener(std::move(action)).Detach();
}

}  // namespace

void BuildOnline(Scene& scene, const ScreenRefs& /*screens*/,
                 std::shared_ptr<const MatchBuilders::CarLooks> looks) {
    SceneObject& managerObject = scene.CreateObject("networkManager");
    auto& view = managerObject.AddComponent<NetworkView>();
    view.sceneViewId = kNetworkManagerViewId;
    auto& manager = managerObject.AddComponent<NetworkManager>();
    manager.view = Handle<NetworkView>(view);
    if (auto* grid = scene.FindComponent<GridManager>(true))
        manager.gridPlayer = Handle<GridManager>(grid);
    // Every player's death is heard: there are few of them beside the bots'.
    manager.onlineCars = MatchBuilders::BuildOnlineCars(
        std::move(looks), MatchBuilders::NumberedExplosionTemplate("playerExplosion", true));

    // The screens and the manager live as long as the scene.
    const Handle<NetworkManager> m(manager);
    SceneObject* online = scene.FindIncludingInactive("btn_PlayOnline");
    OnClick(online != nullptr ? online->GetComponent<Button>() : nullptr, [m] {
        if (NetworkManager* n = m.Get()) n->ConnectToServer();
    });
    const UIManager* ui = scene.FindComponent<UIManager>(true);
    OnClick(ui != nullptr ? ui->btn_ConnectionFail.Get() : nullptr, [m] {
        if (NetworkManager* n = m.Get()) n->OnClickConnectionFail();
    });
}

}  // namespace korvex
