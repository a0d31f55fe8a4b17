/*
 * Drains SDL's event queue once per call and sorts what it finds: window events go into the
 * returned Result, keys, text and wheel into Input, and mouse, fingers and steering keys through
 * pointer_, which then writes itself to Input. Controllers are read after the queue is empty,
 * followed by a last pointer write. With a null input the queue is still drained and the window
 * flags, F11 and controller connections still work.
 */
#include "platform/desktop/EventPump.h"

#include <SDL.h>

#include "platform/desktop/KeyMap.h"
#include "platform/desktop/Window.h"

namespace korvex {

void EventPump::SetTextInput(bool on) {
    // textInput_ starts as true, so a first call with false does reach SDL.
    if (on == textInput_) return;
    textInput_ = on;
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

EventPump::Result EventPump::Pump(Window& window, Input* input, const Screen& screen, bool typing) {
    Result result;
    pointer_.SetScreen(screen);
    const float ppp = window.PixelsPerPoint();
    // The new frame begins before the first event is handled, so what this loop writes belongs to
    // it.
    if (input != nullptr) input->NewFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                result.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    result.focusLost = true;
                    // The flags keep the final state readable: gained then lost leaves just
                    // focusLost, while lost then gained leaves both set.
                    result.focusGained = false;
                    // Key and button releases that happen elsewhere never arrive.
                    if (input != nullptr) ReleaseAll(*input);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    result.focusGained = true;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                // Repeats are skipped, or holding F11 would keep asking for the toggle. The test
                // stands before the null check so that F11 works without an input.
                if (down && e.key.repeat == 0 && e.key.keysym.sym == SDLK_F11)
                    result.toggleFullscreen = true;
                if (input == nullptr) break;
                // SDL_GetKeyName gives the kind of name that KeyMap reads back with
                // SDL_GetKeyFromName.
                if (down && e.key.repeat == 0)
                    input->SetPressedKeyName(SDL_GetKeyName(e.key.keysym.sym));
                KeyMeaning m = keys_.Translate(e.key.keysym.sym, typing);
                if (m.key) {
                    // Held Backspace repeats, one character per repeat.
                    if (down && e.key.repeat != 0 && *m.key == Key::Backspace)
                        input->SetKey(Key::Backspace, false);
                    input->SetKey(*m.key, down);
                }
                if (m.pause && e.key.repeat == 0) input->SetKey(Key::Pause, down);
                // A steering key acts twice: as the arrow set above and as a held side of the
                // pointer. Repeats add nothing to a side already held.
                if (m.steer && e.key.repeat == 0) {
                    pointer_.SteerKey(*m.steer, down);
                    pointer_.WriteTo(*input);
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                pads_.OnEvent(e);
                break;
            case SDL_TEXTINPUT:
                if (input != nullptr && typing) input->AddTypedText(e.text.text);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL can also send a touch as a mouse event marked SDL_TOUCH_MOUSEID. The finger
                // events below already cover it, so taking both would count it twice.
                if (input == nullptr || e.button.which == SDL_TOUCH_MOUSEID ||
                    e.button.button != SDL_BUTTON_LEFT)
                    break;
                // Mouse positions come in window points and are scaled to pixels: at 2 pixels per
                // point, (100, 50) becomes (200, 100).
                pointer_.MouseButton(
                    e.type == SDL_MOUSEBUTTONDOWN,
                    {static_cast<float>(e.button.x) * ppp, static_cast<float>(e.button.y) * ppp});
                pointer_.WriteTo(*input);
                break;
            case SDL_MOUSEMOTION:
                if (input == nullptr || e.motion.which == SDL_TOUCH_MOUSEID) break;
                pointer_.MouseMove(
                    {static_cast<float>(e.motion.x) * ppp, static_cast<float>(e.motion.y) * ppp});
                pointer_.WriteTo(*input);
                break;
            case SDL_MOUSEWHEEL: {
                if (input == nullptr || e.wheel.which == SDL_TOUCH_MOUSEID) break;
                // preciseY keeps the fractions of smooth wheels. A flipped wheel reports the
                // opposite sign, so -0.5 is turned back into 0.5.
                float notches = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                input->AddScrollWheel(notches);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (input == nullptr) break;
                // SDL gives finger positions as fractions of the window, so they are passed on
                // without the pixel scale.
                Vec2 n{e.tfinger.x, e.tfinger.y};
                auto id = static_cast<long long>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) pointer_.FingerDown(id, n);
                if (e.type == SDL_FINGERMOTION) pointer_.FingerMove(id, n);
                if (e.type == SDL_FINGERUP) pointer_.FingerUp(id, n);
                pointer_.WriteTo(*input);
                break;
            }
            default:
                break;
        }
    }
    // Runs after the queue, so a controller added or removed in this frame is already counted.
    if (input != nullptr) pads_.Update(*input, pointer_);
    // Keys hold the pointer at a fraction of the screen, which may just have been resized.
    if (input != nullptr) pointer_.WriteTo(*input);
    return result;
}

}  // namespace korvex
