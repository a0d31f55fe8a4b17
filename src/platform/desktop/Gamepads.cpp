/*
 * Keeps the connected controllers open and turns their state into key changes and a steering side.
 * Connections come as events through OnEvent, which does nothing until Init has succeeded, while
 * buttons and sticks are polled in Update. Update merges the controllers into one set of held
 * buttons, and Apply passes on what differs from held_ and steer_. ReleaseAll takes the same path
 * with nothing held.
 */
#include "platform/desktop/Gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace korvex {

namespace {

float Axis(SDL_GameController* c, SDL_GameControllerAxis axis) {
    // SDL's axis runs from -32768 to 32767, so the far negative end comes out just past -1.
    return static_cast<float>(SDL_GameControllerGetAxis(c, axis)) / 32767.0f;
}

bool Pressed(SDL_GameController* c, SDL_GameControllerButton button) {
    return SDL_GameControllerGetButton(c, button) != 0;
}

}  // namespace

Gamepads::~Gamepads() {
    // The controllers are closed while the subsystem is still running.
    for (const Pad& p : pads_)
        SDL_GameControllerClose(p.controller);
    pads_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::Init() {
    // SDL counts subsystem starts, so started_ pairs a single start with the single quit in the
    // destructor.
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    started_ = true;
    // Those plugged in before the start come as added events too.
    return true;
}

void Gamepads::SetEnabled(bool on) {
    // Nothing is released here: the next Update finds no buttons held, and Apply lets go of the
    // rest.
    enabled_ = on;
}

void Gamepads::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (c == nullptr) return;
    // The device index is just a place in SDL's current list. The instance ID stays with the
    // connection and is what the removal event carries.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // Opening an open controller again adds a reference to it, so the extra one is given back and
    // the first entry stays.
    if (std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; })) {
        SDL_GameControllerClose(c);
        return;
    }
    pads_.push_back({c, id});
}

void Gamepads::Close(SDL_JoystickID id) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        if (it->id != id) continue;
        SDL_GameControllerClose(it->controller);
        pads_.erase(it);
        return;
    }
}

void Gamepads::OnEvent(const SDL_Event& e) {
    if (!started_) return;
    // The field which is a device index in an added event but an instance ID in a removed one.
    if (e.type == SDL_CONTROLLERDEVICEADDED) Open(e.cdevice.which);
    if (e.type == SDL_CONTROLLERDEVICEREMOVED) Close(e.cdevice.which);
}

void Gamepads::Update(Input& input, PointerMapper& pointer) {
    std::array<bool, kCount> now{};
    float x = 0, y = 0;  // the stick deflected furthest
    if (enabled_) {
        for (const Pad& p : pads_) {
            SDL_GameController* c = p.controller;
            const float px = Axis(c, SDL_CONTROLLER_AXIS_LEFTX);
            const float py = Axis(c, SDL_CONTROLLER_AXIS_LEFTY);
            // Each axis keeps its largest deflection: 0.2 on one controller and -0.6 on another
            // give -0.6. x and y may come from different controllers.
            if (std::fabs(px) > std::fabs(x)) x = px;
            if (std::fabs(py) > std::fabs(y)) y = py;
            now[kUp] = now[kUp] || Pressed(c, SDL_CONTROLLER_BUTTON_DPAD_UP);
            now[kDown] = now[kDown] || Pressed(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            now[kLeft] = now[kLeft] || Pressed(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
            now[kRight] = now[kRight] || Pressed(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
            now[kPress] = now[kPress] || Pressed(c, SDL_CONTROLLER_BUTTON_A);
            now[kBack] = now[kBack] || Pressed(c, SDL_CONTROLLER_BUTTON_B);
            now[kPause] = now[kPause] || Pressed(c, SDL_CONTROLLER_BUTTON_START);
            now[kNext] = now[kNext] || Pressed(c, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
            now[kPrevious] = now[kPrevious] || Pressed(c, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        }
    }
    // Past the dead zone the stick counts as a d-pad button: -0.5 is left, -0.35 is not yet. SDL's
    // y axis grows downwards, so negative is up.
    now[kLeft] = now[kLeft] || x < -kDeadZone;
    now[kRight] = now[kRight] || x > kDeadZone;
    now[kUp] = now[kUp] || y < -kDeadZone;
    now[kDown] = now[kDown] || y > kDeadZone;
    std::optional<PointerMapper::Side> steer;
    // Left and right held together, such as d-pad against stick, cancel the steering, though both
    // arrow keys stay down.
    if (now[kLeft] != now[kRight])
        steer = now[kLeft] ? PointerMapper::Side::Left : PointerMapper::Side::Right;
    Apply(now, steer, input, pointer);
}

void Gamepads::ReleaseAll(Input& input, PointerMapper& pointer) {
    // This also clears held_, so a button still down at the next Update counts as a new press.
    Apply({}, std::nullopt, input, pointer);
}

void Gamepads::Apply(const std::array<bool, kCount>& now, std::optional<PointerMapper::Side> steer,
                     Input& input, PointerMapper& pointer) {
    // The order must follow the Button enum, which indexes this table.
    static constexpr Key kKeys[kCount] = {Key::Up,   Key::Down,  Key::Left, Key::Right, Key::Enter,
                                          Key::Back, Key::Pause, Key::Tab,  Key::Tab};
    for (int b = 0; b < kCount; ++b) {
        // Passing on changes alone keeps an idle controller from releasing, every frame, a key
        // held on the keyboard.
        if (now[b] == held_[b]) continue;
        held_[b] = now[b];
        // Shift is set before the Tab below, so the press is seen as Shift+Tab.
        if (b == kPrevious) input.SetKey(Key::Shift, now[b]);
        input.SetKey(kKeys[b], now[b]);
    }
    if (steer != steer_) {
        steer_ = steer;
        pointer.SteerPad(steer);
    }
}

}  // namespace korvex
