/*
 * Opens and closes the pause panel, and sets the time scale to 0 while a solo run or the tutorial
 * waits under it. CurrentRun works out the run afresh from the screen that shows and the cars in
 * the scene, and the other methods choose by its answer. Open stores the time scale and sets
 * frozen_; Close, which Resume, LeaveRun and LateTick go through, puts it back.
 */
#include "frontend/PauseView.h"

#include "core/scene/Scene.h"
#include "driving/PlayerController.h"
#include "driving/SinglePlayerController.h"
#include "frontend/SettingsView.h"
#include "match/UIManager.h"
#include "profile/DataManager.h"

namespace korvex {

namespace {

// A dead car counts as no car, so for CurrentRun the solo run is over as soon as the car dies,
// even while the match screen still shows.
SinglePlayerController* SoloCar(const Scene& scene) {
    SinglePlayerController* car = scene.FindComponent<SinglePlayerController>();
    return car != nullptr && !car->IsDead() ? car : nullptr;
}

PlayerController* OwnOnlineCar(const Scene& scene) {
    for (PlayerController* car : scene.FindComponents<PlayerController>()) {
        if (car->IsOwnersCar() && !car->IsDead()) return car;
    }
    return nullptr;
}

}  // namespace

void PauseView::OnCreate() {
    pauseListener_ = GetScene().App().AddPauseListener([this](bool paused) {
        const Run run = CurrentRun();
        if (paused && (run == Run::Solo || run == Run::Tutorial) && !IsOpen()) Open();
    });
}

void PauseView::OnDestroy() {
    pauseListener_.Remove();
    // The time belongs to the scene, so its scale has to be given back if this object goes while
    // the game is frozen.
    if (frozen_) GetScene().GetTime().timeScale = timeScale_;
}

PauseView::Run PauseView::CurrentRun() const {
    const UIManager* ui = UIManager::Instance;
    if (ui == nullptr) return Run::None;
    if (ui->Showing() == UIManager::Screen::Tutorial) return Run::Tutorial;
    if (ui->Showing() != UIManager::Screen::Match) return Run::None;
    if (SoloCar(GetScene()) != nullptr) return Run::Solo;
    if (OwnOnlineCar(GetScene()) != nullptr) return Run::Online;
    return Run::None;
}

bool PauseView::IsOpen() const {
    const SceneObject* panel = pausePanel.Get();
    return panel != nullptr && panel->ActiveSelf();
}

void PauseView::Open() {
    const Run run = CurrentRun();
    SceneObject* panel = pausePanel.Get();
    // A second Open would store the 0 set by the first as the scale to give back, and Close would
    // then leave the game frozen.
    if (run == Run::None || panel == nullptr || IsOpen()) return;
    const bool online = run == Run::Online;
    if (!online) {
        Time& time = GetScene().GetTime();
        timeScale_ = time.timeScale;
        time.timeScale = 0;
        frozen_ = true;
    }
    if (Text* t = txt_LeaveRun.Get()) t->text = online ? "LEAVE MATCH" : "LEAVE RUN";
    if (Text* t = txt_PauseNote.Get()) t->Object().SetActive(online);
    panel->SetActive(true);
}

void PauseView::Close() {
    if (SettingsView* s = settings.Get()) s->Close();
    if (SceneObject* panel = pausePanel.Get()) panel->SetActive(false);
    // Online, frozen_ is false and the time scale is left alone. Clearing it means a second Close
    // changes nothing.
    if (frozen_) {
        GetScene().GetTime().timeScale = timeScale_;
        frozen_ = false;
    }
}

void PauseView::Resume() {
    Close();
}

void PauseView::OnClickSettings() {
    if (SettingsView* s = settings.Get()) s->Open();
}

void PauseView::LeaveRun() {
    const Run run = CurrentRun();
    // The time scale is back before the car or the tutorial is told to end.
    Close();
    switch (run) {
        case Run::Solo:
            if (SinglePlayerController* car = SoloCar(GetScene())) car->PlayerDead();
            break;
        case Run::Online:
            if (PlayerController* car = OwnOnlineCar(GetScene())) car->LeaveMatch();
            break;
        case Run::Tutorial:
            if (DataManager* data = DataManager::Instance) data->EndTutorial();
            break;
        case Run::None:
            break;
    }
}

void PauseView::Tick() {
    const Input& input = GetScene().GetInput();
    const bool pauseKey = input.KeyPressed(Key::Pause);
    if (!IsOpen()) {
        // A back press that no BACK of the screen took pauses too.
        if (pauseKey || input.KeyPressed(Key::Back)) Open();
        // Without this return, the pause press that opened the panel could reach the resume check
        // below and close it in the same tick.
        return;
    }
    // The pause key again resumes, unless the settings are over the panel.
    const Button* resume = btn_Resume.Get();
    if (pauseKey && resume != nullptr && GetScene().Ui().CanPress(*resume, GetScene().GetScreen()))
        Resume();
}

void PauseView::LateTick() {
    // The run ended under the panel (an online car met a faster one): nothing to pause.
    if (IsOpen() && CurrentRun() == Run::None) Close();
}

}  // namespace korvex
