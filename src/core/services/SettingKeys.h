#pragma once

// The settings a player changes in the game's settings screen, as the game and the backends
// read them; assets/settings.toml documents each one with its default.
namespace korvex::SettingKeys {

// 0..100. The music comes back at music_volume when the home screen's music button goes on.
inline constexpr const char* kMusicVolume = "audio.music_volume";
inline constexpr const char* kEffectsVolume = "audio.effects_volume";
// "windowed" or "fullscreen".
inline constexpr const char* kWindowMode = "video.window_mode";
inline constexpr const char* kWindowed = "windowed";
inline constexpr const char* kFullscreen = "fullscreen";
inline constexpr const char* kVsync = "video.vsync";
inline constexpr const char* kShowFrameRate = "video.show_frame_rate";
// Keys by the keyboard's own names ("Left", "A", "Escape").
inline constexpr const char* kSteerLeft = "controls.steer_left";
inline constexpr const char* kSteerLeft2 = "controls.steer_left_2";
inline constexpr const char* kSteerRight = "controls.steer_right";
inline constexpr const char* kSteerRight2 = "controls.steer_right_2";
inline constexpr const char* kPause = "controls.pause";
inline constexpr const char* kGamepad = "controls.gamepad";

// The bindable keys, their defaults and what the settings screen calls them.
struct Binding {
    const char* key;
    const char* defaultName;
    const char* label;
};
inline constexpr Binding kBindings[] = {
    {kSteerLeft, "Left", "STEER LEFT"},    {kSteerLeft2, "A", "STEER LEFT"},
    {kSteerRight, "Right", "STEER RIGHT"}, {kSteerRight2, "D", "STEER RIGHT"},
    {kPause, "Escape", "PAUSE"},
};

}  // namespace korvex::SettingKeys
