/*
 * Maps SDL key codes to an engine key and, for the arrows and A/D, to the half of the screen they
 * hold. Either part may be empty, and an unknown key yields both empty.
 */
#include "platform/desktop/KeyMap.h"

namespace korvex {

KeyMeaning KeyMap::Translate(SDL_Keycode key, bool typing) {
    using Side = PointerMapper::Side;
    switch (key) {
        case SDLK_LEFT:
            // While typing, the arrow keeps its engine key but loses its steering side; A and D
            // lose both, since they are then plain letters.
            return {Key::Left, typing ? std::nullopt : std::optional(Side::Left)};
        case SDLK_RIGHT:
            return {Key::Right, typing ? std::nullopt : std::optional(Side::Right)};
        case SDLK_a:
            if (typing) return {};
            return {Key::Left, Side::Left};
        case SDLK_d:
            if (typing) return {};
            return {Key::Right, Side::Right};
        case SDLK_UP:
            return {Key::Up, {}};
        case SDLK_DOWN:
            return {Key::Down, {}};
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return {Key::Back, {}};
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return {Key::Enter, {}};
        case SDLK_SPACE:
            // A space typed into a text field is text, so it has no engine key then.
            return {typing ? std::nullopt : std::optional(Key::Space), {}};
        case SDLK_BACKSPACE:
            return {Key::Backspace, {}};
        case SDLK_TAB:
            return {Key::Tab, {}};
        case SDLK_DELETE:
            return {Key::Delete, {}};
        case SDLK_HOME:
            return {Key::Home, {}};
        case SDLK_END:
            return {Key::End, {}};
        case SDLK_F11:
            return {Key::F11, {}};
        default:
            return {};
    }
}

}  // namespace korvex
