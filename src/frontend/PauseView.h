#pragma once

#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/ui/ListenerToken.h"
#include "core/ui/Widgets.h"

namespace korvex {

class SettingsView;

// The pause panel over a run. In a solo run and the tutorial, Escape (or the pause key, or a
// gamepad's Start) and the window's focus loss open it over the frozen game (the time scale
// stands at 0 until RESUME); LEAVE RUN ends the run as a game over (the tutorial: as its end),
// and the home screen comes back. An online match cannot stop for one player: there the panel
// opens over the running match, LEAVE MATCH ends the run where it stands and records it (as a
// lost connection does), and the focus loss opens nothing.
class PauseView : public Behaviour {
public:
    enum class Run { None, Solo, Online, Tutorial };

    Handle<SceneObject> pausePanel;
    Handle<Button> btn_Resume;
    Handle<Button> btn_PauseSettings;
    Handle<Button> btn_LeaveRun;
    Handle<Text> txt_LeaveRun;   // LEAVE RUN or LEAVE MATCH
    Handle<Text> txt_PauseNote;  // the online match goes on
    Handle<SettingsView> settings;

    void OnCreate() override;
    void OnDestroy() override;
    void Tick() override;
    void LateTick() override;

    // The run that shows and has not ended.
    Run CurrentRun() const;
    bool IsOpen() const;
    // The game stands still under the panel.
    bool IsPaused() const { return frozen_; }

    void Open();
    void Resume();
    void OnClickSettings();
    void LeaveRun();

private:
    void Close();
    ListenerToken pauseListener_;
    bool frozen_ = false;
    float timeScale_ = 1;  // what RESUME gives back
};

}  // namespace korvex
