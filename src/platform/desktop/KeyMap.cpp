/*
 * Translates an SDL key code into what it means to the game: a fixed key, a steering side, the
 * pause key, or several at once. SetBindings turns the bound names into key codes ahead of time,
 * so Translate just compares codes.
 */
#include "platform/desktop/KeyMap.h"

#include <SDL_keyboard.h>

#include <algorithm>

#include "core/services/SettingKeys.h"

namespace korvex {

namespace {

// The keys that mean the same whatever is bound.
std::optional<Key> FixedKey(SDL_Keycode key, bool typing) {
    switch (key) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_SPACE:
            // While typing, a space arrives as a text event instead, so it is not also given as a
            // key.
            return typing ? std::nullopt : std::optional(Key::Space);
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_F11:
            return Key::F11;
        case SDLK_F3:
            return Key::F3;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return Key::Shift;
        default:
            return std::nullopt;
    }
}

bool Holds(const std::vector<SDL_Keycode>& keys, SDL_Keycode key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

KeyMap::KeyMap() {
    // Gives the map working bindings before the player's settings are applied.
    SetBindings(Settings{});
}

std::vector<std::string> KeyMap::SetBindings(const Settings& settings) {
    std::vector<std::string> notes;
    auto bound = [&](const SettingKeys::Binding& b) {
        const std::string name = settings.String(b.key, b.defaultName);
        SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
        // An unknown name does not stop the others: it leaves a note, and the default key takes
        // its place.
        if (key == SDLK_UNKNOWN) {
            notes.push_back(std::string(b.key) + ": no key is called \"" + name + "\"; " +
                            b.defaultName + " stands");
            key = SDL_GetKeyFromName(b.defaultName);
        }
        return key;
    };
    using namespace SettingKeys;
    // The order of kBindings matters here: two keys for left, two for right, then pause.
    // Reordering that table would swap the controls.
    const auto& all = kBindings;
    left_ = {bound(all[0]), bound(all[1])};
    right_ = {bound(all[2]), bound(all[3])};
    pause_ = bound(all[4]);
    return notes;
}

KeyMeaning KeyMap::Translate(SDL_Keycode key, bool typing) const {
    using Side = PointerMapper::Side;
    KeyMeaning m;
    m.key = FixedKey(key, typing);
    if (!typing) {
        // Left is tested first, so a key bound to both sides steers left.
        if (Holds(left_, key)) {
            m.steer = Side::Left;
        } else if (Holds(right_, key)) {
            m.steer = Side::Right;
        }
        // A fixed meaning wins over the arrow: a bound letter A becomes Left, while a bound Space
        // stays Space and steers as well.
        if (m.steer && !m.key) m.key = *m.steer == Side::Left ? Key::Left : Key::Right;
        // Escape pauses as the back key: the panel's RESUME is its BACK.
        m.pause = key == pause_ && key != SDLK_ESCAPE && key != SDLK_AC_BACK;
    }
    return m;
}

}  // namespace korvex
