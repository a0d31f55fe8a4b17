/*
 * Fills the settings labels from the scene's settings and UIManager, and turns button presses into
 * changes. Volume goes through UIManager; the other settings are put in a small Settings object
 * and handed to UserSettings().Change, and Keep then redraws the labels and reports a failed save.
 * Rebinding a key spans frames: ListenForKey marks the waiting row in listening_, Tick watches the
 * input, and Bind checks the key before storing it. A listener redraws the open screen when
 * settings change elsewhere.
 */
#include "frontend/SettingsView.h"

#include <algorithm>
#include <cctype>

#include "core/scene/Scene.h"
#include "match/UIManager.h"

namespace korvex {

namespace {

std::string Lower(std::string s) {
    // tolower is undefined for negative values, which a plain char may hold, hence the unsigned
    // char parameter.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Keys the window keeps for itself.
bool IsReserved(const std::string& name) {
    const std::string n = Lower(name);
    return n == "f11" || n == "f3";
}

void SetText(const Handle<Text>& h, const std::string& text) {
    if (Text* t = h.Get()) t->text = text;
}

const char* OnOff(bool on) {
    return on ? "ON" : "OFF";
}

}  // namespace

void SettingsView::Open() {
    Object().SetActive(true);
    Object().Xform().SetAsLastSibling();
}

void SettingsView::Close() {
    Object().SetActive(false);
}

bool SettingsView::IsOpen() const {
    return Object().ActiveInHierarchy();
}

void SettingsView::OnCreate() {
    // The callback captures this, so OnDestroy has to remove it. A hidden screen skips the redraw
    // because OnEnable refreshes when it comes back.
    settingsListener_ = GetScene().UserSettings().AddListener([this](const Settings&) {
        if (IsOpen()) Refresh();
    });
}

void SettingsView::OnDestroy() {
    settingsListener_.Remove();
}

void SettingsView::OnEnable() {
    Say("");
    Refresh();
}

// Without this a hidden screen would still be waiting for a key when reopened, with its back
// button cut off from Escape.
void SettingsView::OnDisable() {
    StopListening();
}

std::string SettingsView::BoundKey(std::size_t binding) const {
    if (binding >= kBindings) return {};
    const SettingKeys::Binding& b = SettingKeys::kBindings[binding];
    return GetScene().GetSettings().String(b.key, b.defaultName);
}

void SettingsView::Refresh() {
    const Settings& s = GetScene().GetSettings();
    if (const UIManager* ui = UIManager::Instance) {
        SetText(txt_MusicVolume, std::to_string(ui->MusicVolume()));
        SetText(txt_EffectsVolume, std::to_string(ui->EffectsVolume()));
    }
    // Any value but kFullscreen counts as windowed, here and in ToggleWindowMode.
    const bool fullscreen =
        s.String(SettingKeys::kWindowMode, SettingKeys::kWindowed) == SettingKeys::kFullscreen;
    SetText(txt_WindowMode, fullscreen ? "FULL SCREEN" : "WINDOWED");
    SetText(txt_Vsync, OnOff(s.Bool(SettingKeys::kVsync, true)));
    SetText(txt_FrameRate, OnOff(s.Bool(SettingKeys::kShowFrameRate, false)));
    SetText(txt_Gamepad, OnOff(s.Bool(SettingKeys::kGamepad, true)));
    // When no row is waiting, listening_ equals kBindings, which no i reaches, so each row shows
    // its key.
    for (std::size_t i = 0; i < kBindings; ++i)
        SetText(txt_Binding[i], i == listening_ ? "Press a key" : BoundKey(i));
}

void SettingsView::Say(const std::string& message) {
    SetText(txt_SettingsMessage, message);
}

// Refresh leaves the message alone, so the Say("") each caller makes first is what clears an old
// error after a successful save.
void SettingsView::Keep(const Result<void>& kept) {
    Refresh();
    if (!kept) Say("Not saved (" + kept.error() + "); it holds until you quit.");
}

void SettingsView::ChangeMusicVolume(int step) {
    UIManager* ui = UIManager::Instance;
    if (ui == nullptr) return;
    Say("");
    // No range is checked here. Keep reads the volume back from UIManager, so the label shows the
    // value it holds, not the one asked for.
    Keep(ui->SetMusicVolume(ui->MusicVolume() + step));
}

void SettingsView::ChangeEffectsVolume(int step) {
    UIManager* ui = UIManager::Instance;
    if (ui == nullptr) return;
    Say("");
    Keep(ui->SetEffectsVolume(ui->EffectsVolume() + step));
}

void SettingsView::ToggleWindowMode() {
    const bool fullscreen =
        GetScene().GetSettings().String(SettingKeys::kWindowMode) == SettingKeys::kFullscreen;
    Settings change;
    change.Set(SettingKeys::kWindowMode,
               std::string(fullscreen ? SettingKeys::kWindowed : SettingKeys::kFullscreen));
    Say("");
    Keep(GetScene().UserSettings().Change(change));
}

void SettingsView::ToggleVsync() {
    Settings change;
    // The default must match the one in Refresh: an unset vsync shows ON, so the first press has
    // to store false.
    change.Set(SettingKeys::kVsync, !GetScene().GetSettings().Bool(SettingKeys::kVsync, true));
    Say("");
    Keep(GetScene().UserSettings().Change(change));
}

void SettingsView::ToggleFrameRate() {
    Settings change;
    change.Set(SettingKeys::kShowFrameRate,
               !GetScene().GetSettings().Bool(SettingKeys::kShowFrameRate, false));
    Say("");
    Keep(GetScene().UserSettings().Change(change));
}

void SettingsView::ToggleGamepad() {
    Settings change;
    change.Set(SettingKeys::kGamepad, !GetScene().GetSettings().Bool(SettingKeys::kGamepad, true));
    Say("");
    Keep(GetScene().UserSettings().Change(change));
}

void SettingsView::ListenForKey(std::size_t binding) {
    if (binding >= kBindings) return;
    listening_ = binding;
    // Tick skips this frame, or the click that pressed the binding button could count as a press
    // elsewhere and end the wait at once.
    listenFrame_ = GetTime().frameCount;
    // Escape is a key to bind here, not the way back.
    if (Button* back = btn_SettingsBack.Get()) back->pressedByBack = false;
    Say(std::string("Press the key for ") + SettingKeys::kBindings[binding].label + ".");
    Refresh();
}

void SettingsView::StopListening() {
    listening_ = kBindings;
    if (Button* back = btn_SettingsBack.Get()) back->pressedByBack = true;
}

void SettingsView::Tick() {
    if (!IsListening() || GetTime().frameCount == listenFrame_) return;
    const Input& input = GetScene().GetInput();
    // The key name is tested before Key::Back, so Escape gets bound even if it also reads as Back.
    if (!input.PressedKeyName().empty()) {
        Bind(input.PressedKeyName());
    } else if (input.KeyPressed(Key::Back) || input.PointerDown()) {
        // A gamepad's B, or a press elsewhere.
        StopListening();
        Say("");
        Refresh();
    }
}

void SettingsView::Bind(const std::string& keyName) {
    // Copied first, because StopListening resets listening_ to kBindings.
    const std::size_t binding = listening_;
    StopListening();
    if (IsReserved(keyName)) {
        Say(keyName + " is the window's own key.");
        Refresh();
        return;
    }
    // BoundKey falls back to the default name, so a default that was never stored still counts as
    // taken. The row being bound is skipped: pressing its present key again is accepted.
    for (std::size_t i = 0; i < kBindings; ++i) {
        if (i == binding || Lower(BoundKey(i)) != Lower(keyName)) continue;
        Say(keyName + " is already bound to " + SettingKeys::kBindings[i].label + ".");
        Refresh();
        return;
    }
    Settings change;
    change.Set(SettingKeys::kBindings[binding].key, keyName);
    Say("");
    Keep(GetScene().UserSettings().Change(change));
}

void SettingsView::ResetKeys() {
    StopListening();
    Settings change;
    for (const SettingKeys::Binding& b : SettingKeys::kBindings)
        change.Set(b.key, std::string(b.defaultName));
    Say("");
    Keep(GetScene().UserSettings().Change(change));
}

}  // namespace korvex
