#pragma once

#include <array>
#include <string>

#include "core/Result.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Handle.h"
#include "core/services/SettingKeys.h"
#include "core/ui/ListenerToken.h"
#include "core/ui/Widgets.h"

namespace korvex {

// The settings screen, over the home screen or the pause panel: the music's and the effects'
// volume, the window mode, vsync, the frame-rate display, the keys for steering and pause, and
// the gamepad. Every change is in effect at once and kept in the user's config file; a key is
// rebound by pressing it, and a key already bound is refused with a message.
class SettingsView : public Behaviour {
public:
    static constexpr int kVolumeStep = 10;
    static constexpr std::size_t kBindings = std::size(SettingKeys::kBindings);

    Handle<Text> txt_MusicVolume;
    Handle<Text> txt_EffectsVolume;
    Handle<Text> txt_WindowMode;
    Handle<Text> txt_Vsync;
    Handle<Text> txt_FrameRate;
    Handle<Text> txt_Gamepad;
    Handle<Text> txt_SettingsMessage;
    std::array<Handle<Text>, kBindings> txt_Binding;  // the binding buttons' labels
    Handle<Button> btn_SettingsBack;

    void Open();
    void Close();
    bool IsOpen() const;

    // Changes made elsewhere (F3, F11) show at once.
    void OnCreate() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Tick() override;

    void ChangeMusicVolume(int step);
    void ChangeEffectsVolume(int step);
    void ToggleWindowMode();
    void ToggleVsync();
    void ToggleFrameRate();
    void ToggleGamepad();
    // The binding's button waits for the next key pressed; gamepad B or a press elsewhere
    // leaves it as it was.
    void ListenForKey(std::size_t binding);
    void ResetKeys();
    bool IsListening() const { return listening_ < kBindings; }

    // A key's name as the bindings hold it, and the binding that holds it (kBindings if none).
    std::string BoundKey(std::size_t binding) const;

private:
    void Refresh();
    void Keep(const Result<void>& kept);
    void Bind(const std::string& keyName);
    void StopListening();
    void Say(const std::string& message);

    ListenerToken settingsListener_;
    std::size_t listening_ = kBindings;
    int listenFrame_ = 0;
};

}  // namespace korvex
