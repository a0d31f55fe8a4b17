#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <array>
#include <optional>
#include <vector>

#include "core/input/Input.h"
#include "platform/input/PointerMapper.h"

namespace korvex {

// Game controllers through SDL's game controller API and the mapping database SDL ships: the
// left stick or the d-pad steers (the game steers left, right or not at all: past the dead zone
// the stick is a steering key) and moves in the menus, A presses (Enter), B is back, Start
// pauses, the right and left shoulder buttons move the focus as Tab and Shift+Tab do.
// Controllers plugged in and out while the game runs are taken and let go.
class Gamepads {
public:
    // Of the stick's full travel: past it the stick steers, and moves the focus once.
    static constexpr float kDeadZone = 0.35f;

    Gamepads() = default;
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // SDL's game controller subsystem; false (with SDL's reason) when it cannot start.
    bool Init();
    // Off: the controllers are ignored and everything they held is let go.
    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }
    std::size_t Count() const { return pads_.size(); }

    // A controller added or removed.
    void OnEvent(const SDL_Event& e);
    // After the frame's events: what the controllers hold now, into the game's keys and the
    // steering side of the pointer.
    void Update(Input& input, PointerMapper& pointer);
    // Everything held is let go (the window lost the focus, the input went elsewhere).
    void ReleaseAll(Input& input, PointerMapper& pointer);

private:
    enum Button { kUp, kDown, kLeft, kRight, kPress, kBack, kPause, kNext, kPrevious, kCount };
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID id;
    };
    void Open(int deviceIndex);
    void Close(SDL_JoystickID id);
    void Apply(const std::array<bool, kCount>& now, std::optional<PointerMapper::Side> steer,
               Input& input, PointerMapper& pointer);

    std::vector<Pad> pads_;
    bool started_ = false;
    bool enabled_ = true;
    std::array<bool, kCount> held_{};
    std::optional<PointerMapper::Side> steer_;
};

}  // namespace korvex
